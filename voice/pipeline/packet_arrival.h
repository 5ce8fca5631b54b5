// The way in for a received packet: finds the sender's talker, then lets the pipeline decode,
// filter and mix the packet.
#pragma once

#include <cstdint>

#include "pipeline.h"

// 0 when the packet was taken (also when a filter swallowed it), 1 when its length is not 85.
int receivePacket(Pipeline& pipeline, uint32_t senderA, uint32_t senderB, const VoicePacket* packet,
                  int length);

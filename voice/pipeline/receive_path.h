// The way in for a received packet. Packets may arrive on several threads at once (the host's
// network thread, the mike test's replay) for one or several pipelines, and the talker table
// and the decoder's shared scratch have no lock of their own; so every packet is handled under
// one process-wide lock, taken before the pipeline's receiveLock (then its bufferLock).
#pragma once

#include <cstdint>

#include "pipeline.h"

class ReceivePathGuard {
  public:
    ReceivePathGuard();
    ReceivePathGuard(const ReceivePathGuard&) = delete;
    ReceivePathGuard& operator=(const ReceivePathGuard&) = delete;
    ~ReceivePathGuard();
};

// Finds or makes the sender's talker, whatever the length, then hands an 85-byte packet to the
// pipeline. 0 when the packet was taken (also when a filter swallowed it); 1 when its length is
// not 85 or no talker could be made for it.
int receivePacket(const ReceivePathGuard& held, Pipeline& pipeline, uint32_t senderA,
                  uint32_t senderB, const VoicePacket* packet, int length);

// Destroys every talker; the next packet starts an empty table.
void freeSharedTalkers(const ReceivePathGuard& held);

// Turns one captured block, or the end of a transmission (block NULL), into one numbered packet
// for the host. Runs with the capture lock of the recording method held.
#pragma once

#include "dsound_pipeline.h"

void packetize(DSoundPipeline& pipeline, short* block);

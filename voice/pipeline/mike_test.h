// The microphone test: records a few seconds through the pipeline's own transmit path and plays
// the packets back through its receive path as talker (0, 0).
#pragma once

#include "dsound_pipeline.h"

// Blocks for about twice the seconds. 1 when a sample beyond +-10 was captured; the packets are
// played back only then and when playBack is 1. The host's send procedure and record filter are
// set aside for the test and put back afterwards.
int runMikeTest(DSoundPipeline& pipeline, int seconds, int playBack);

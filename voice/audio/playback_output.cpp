#include "playback_output.h"

int playbackSetUp(DSoundPipeline&) { return PARLO_ERR_DIRECTSOUND; }

void playbackTearDown(DSoundPipeline&) {}

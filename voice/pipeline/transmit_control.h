// Which recording method and device a pipeline uses, the start/stop state machine, and the
// microphone test.
#pragma once

#include "dsound_pipeline.h"

// Opens the device named by "record_device" with the method chosen by "wav": 0, 7 or 8.
int recordingSetUp(DSoundPipeline& pipeline);
// Stops and closes the device (each sends an end-of-transmission packet) and ends the threads.
void recordingTearDown(DSoundPipeline& pipeline);

void startRecording(DSoundPipeline& pipeline, bool voiceActivated);
void stopRecording(DSoundPipeline& pipeline);

// Records for the given seconds and, when playBack is 1, plays the recording back through the
// pipeline's own receive path. 1 when the microphone picked up anything.
int runMikeTest(DSoundPipeline& pipeline, int seconds, int playBack);

// Which recording method and device a pipeline uses, and the start/stop state machine.
#pragma once

#include "dsound_pipeline.h"
#include "mike_test.h"

// Opens the device named by "record_device" with the method chosen by "wav": 0, 7 or 8.
int recordingSetUp(DSoundPipeline& pipeline);
// Stops and closes the device (each sends an end-of-transmission packet) and ends the threads.
// The record state stays.
void recordingTearDown(DSoundPipeline& pipeline);

// Starts capture from the stopped state; while recording it only switches the mode, which takes
// effect at the next block without ending the transmission.
void startRecording(DSoundPipeline& pipeline, bool voiceActivated);
// Ends the transmission with its end-of-transmission packet.
void stopRecording(DSoundPipeline& pipeline);

#include "transmit_control.h"

int recordingSetUp(DSoundPipeline&) { return PARLO_ERR_WAV_RECORDING; }
void recordingTearDown(DSoundPipeline&) {}
void startRecording(DSoundPipeline&, bool) {}
void stopRecording(DSoundPipeline&) {}
int runMikeTest(DSoundPipeline&, int, int) { return 0; }

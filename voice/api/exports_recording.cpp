// Recording and the microphone test.
#include "dsound_pipeline.h"
#include "library_state.h"
#include "transmit_control.h"

namespace {

// DSoundPipeline is the only kind of pipeline the library makes.
DSoundPipeline& concrete(Pipeline* pipeline) { return *static_cast<DSoundPipeline*>(pipeline); }

}  // namespace

extern "C" {

PARLO_API void __cdecl Parlo_StartRecording(Pipeline* pipeline, int voiceActivated) {
    if (!pipelineGuardPasses(pipeline)) return;
    startRecording(concrete(pipeline), voiceActivated != 0);
}

PARLO_API void __cdecl Parlo_StopRecording(Pipeline* pipeline) {
    if (!pipelineGuardPasses(pipeline)) return;
    stopRecording(concrete(pipeline));
}

PARLO_API int __cdecl Parlo_MikeTest(Pipeline* pipeline, int seconds, int playBack) {
    if (!pipelineGuardPasses(pipeline)) return 0;
    return runMikeTest(concrete(pipeline), seconds, playBack);
}

}  // extern "C"

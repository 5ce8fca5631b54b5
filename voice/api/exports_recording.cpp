// Recording and the microphone test.
#include "error_messages.h"
#include "library_state.h"

extern "C" {

PARLO_API void __cdecl Parlo_StartRecording(Pipeline* pipeline, int) {
    pipelineGuardPasses(pipeline);
}

PARLO_API void __cdecl Parlo_StopRecording(Pipeline* pipeline) { pipelineGuardPasses(pipeline); }

PARLO_API int __cdecl Parlo_MikeTest(Pipeline* pipeline, int, int) {
    pipelineGuardPasses(pipeline);
    return 0;
}

}  // extern "C"

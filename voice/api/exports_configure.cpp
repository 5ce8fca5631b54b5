// The configuration wizard.
#include "error_messages.h"
#include "library_state.h"

extern "C" {

PARLO_API int __cdecl Parlo_Configure(Pipeline* pipeline, HWND) {
    if (!library().initialized) Parlo_Init();
    if (pipeline == nullptr) {
        // The wizard needs open devices: it runs on a temporary pipeline.
        PipelineConfig defaults = {};
        defaults.size = sizeof(PipelineConfig);
        pipeline = Parlo_CreatePipeline(&defaults);
    }
    pipelineGuardPasses(pipeline);
    return 0;
}

}  // extern "C"

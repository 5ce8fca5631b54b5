// The configuration wizard.
#include "configuration_wizard.h"
#include "dsound_pipeline.h"
#include "library_state.h"

namespace {

constexpr int kWizardFinished = 1;

// A pipeline made for the wizard's lifetime when the host gives none, so the wizard has open
// devices to test and restart.
class TemporaryPipeline {
  public:
    explicit TemporaryPipeline(bool needed) {
        if (!needed) return;
        PipelineConfig everything = {};
        everything.size = sizeof everything;
        pipeline_ = Parlo_CreatePipeline(&everything);
    }
    TemporaryPipeline(const TemporaryPipeline&) = delete;
    TemporaryPipeline& operator=(const TemporaryPipeline&) = delete;
    ~TemporaryPipeline() {
        if (pipeline_ != nullptr) Parlo_DestroyPipeline(pipeline_);
    }
    Pipeline* get() const { return pipeline_; }

  private:
    Pipeline* pipeline_ = nullptr;
};

}  // namespace

extern "C" {

PARLO_API int __cdecl Parlo_Configure(Pipeline* pipeline, HWND parent) {
    if (!library().initialized) Parlo_Init();
    int end = 0;
    {
        TemporaryPipeline temporary(pipeline == nullptr);
        if (pipeline == nullptr) pipeline = temporary.get();
        if (!pipelineGuardPasses(pipeline)) return 0;
        end = runConfigurationWizard(library().moduleHandle, static_cast<DSoundPipeline*>(pipeline),
                                     parent);
    }
    // Cancelled, or the dialog could not be made: the library is still not configured.
    library().lastError = end == kWizardFinished ? PARLO_OK : PARLO_ERR_NOT_CONFIGURED;
    return end;
}

}  // extern "C"

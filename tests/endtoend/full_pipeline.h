// A pipeline made through the DLL with full set-up, destroyed at the end of its scope.
#pragma once

#include "parlo.h"

class FullPipeline {
  public:
    FullPipeline() {
        PipelineConfig config = {};
        config.size = sizeof config;
        pipeline_ = Parlo_CreatePipeline(&config);
        setUpResult_ = Parlo_GetLastError();
    }
    ~FullPipeline() {
        if (pipeline_ != nullptr) Parlo_DestroyPipeline(pipeline_);
    }
    FullPipeline(const FullPipeline&) = delete;
    FullPipeline& operator=(const FullPipeline&) = delete;

    Pipeline* get() const { return pipeline_; }
    // Parlo_GetLastError right after the pipeline was made.
    int setUpResult() const { return setUpResult_; }

  private:
    Pipeline* pipeline_ = nullptr;
    int setUpResult_ = 0;
};

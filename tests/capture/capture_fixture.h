// Tests that drive recording through the real Parlo.dll: fresh settings, an initialized library
// and an empty host log for every test.
#pragma once

#include <windows.h>

#include <string>

#include "capture_host.h"
#include "parlo.h"
#include "registry_fixture.h"

// Generous: device start-up under Wine on a slow, busy machine.
constexpr unsigned kPacketWaitMs = 30000;
// Five blocks' time in which nothing is expected to arrive.
constexpr DWORD kQuietSpellMs = 1500;

class CaptureTest : public CleanSettingsTest {
  protected:
    void SetUp() override {
        CleanSettingsTest::SetUp();
        setDword("recv_only", 0);
        Parlo_Init();
        captureHost::clear();
    }
    void TearDown() override {
        Parlo_Shutdown();
        CleanSettingsTest::TearDown();
    }
};

// A pipeline made through the DLL with the host's procedures installed; destroyed at the end of
// the scope unless the test destroys it first.
class HostPipeline {
  public:
    explicit HostPipeline(bool playback = false, int user = 0) {
        PipelineConfig config = {};
        config.size = sizeof config;
        config.noPlayback = playback ? 0 : 1;
        pipeline_ = Parlo_CreatePipeline(&config);
        setUpResult_ = Parlo_GetLastError();
        if (pipeline_ == nullptr) return;
        Parlo_SetNetSendProc(pipeline_, captureHost::send, user);
        Parlo_SetRecordFilterProc(pipeline_, captureHost::filter, 0);
    }
    HostPipeline(const HostPipeline&) = delete;
    HostPipeline& operator=(const HostPipeline&) = delete;
    ~HostPipeline() { destroy(); }

    Pipeline* get() const { return pipeline_; }
    int setUpResult() const { return setUpResult_; }
    void destroy() {
        if (pipeline_ != nullptr) Parlo_DestroyPipeline(pipeline_);
        pipeline_ = nullptr;
    }

  private:
    Pipeline* pipeline_ = nullptr;
    int setUpResult_ = PARLO_OK;
};

// A machine whose sound server has no capture source for the default device (this process runs
// with PULSE_SOURCE naming none): set-up reports the method's code and message, the pipeline
// still plays, and recording on it sends nothing at all.
#include <dsound.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture_fixture.h"
#include "trace_file.h"

namespace {

constexpr DWORD kCursorWaitMs = 300;

struct Method {
    const char* name;
    int wav;
    int code;
    const char* message;
};

class CaptureUnavailable : public CaptureTest, public ::testing::WithParamInterface<Method> {
  protected:
    void SetUp() override {
        CaptureTest::SetUp();
        enterFreshDirectory();
        Parlo_Trace(1);
        setDword("wav", GetParam().wav);
    }
};

// Moving play cursor of a buffer that plays.
void expectPlaying(IDirectSoundBuffer* buffer) {
    ASSERT_NE(buffer, nullptr);
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_NE(status & DSBSTATUS_PLAYING, 0u);
    DWORD before = 0;
    DWORD after = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&before, nullptr), DS_OK);
    Sleep(kCursorWaitMs);
    ASSERT_EQ(buffer->GetCurrentPosition(&after, nullptr), DS_OK);
    EXPECT_NE(before, after) << "the play cursor stands still";
}

TEST_P(CaptureUnavailable, SetUpFailsWithTheMethodsCodeAndPlaybackStillRuns) {
    // Trace lines are handed out four at a time: four set-ups write four messages.
    std::vector<std::unique_ptr<HostPipeline>> pipelines;
    for (int i = 0; i < 4; ++i) {
        pipelines.push_back(std::make_unique<HostPipeline>(true));
        ASSERT_NE(pipelines.back()->get(), nullptr);
        EXPECT_EQ(pipelines.back()->setUpResult(), GetParam().code);
    }
    const std::vector<std::string> lines = newTraceLines();
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) EXPECT_EQ(line, GetParam().message);

    Pipeline* pipeline = pipelines.back()->get();
    expectPlaying(Parlo_GetSoundBuffer(pipeline));
    Parlo_StartRecording(pipeline, 0);
    Sleep(kQuietSpellMs);
    Parlo_StopRecording(pipeline);
    pipelines.clear();
    EXPECT_TRUE(captureHost::packets().empty()) << "a pipeline without a device sent packets";
}

INSTANTIATE_TEST_SUITE_P(
    Methods, CaptureUnavailable,
    ::testing::Values(Method{"DirectSound", 0, PARLO_ERR_DIRECTSOUND_CAPTURE,
                             "ERR: Parlo_CreatePipeline, DirectSoundCapture recording error"},
                      Method{"WaveInput", 1, PARLO_ERR_WAV_RECORDING,
                             "ERR: Parlo_CreatePipeline, WAV recording error"}),
    [](const ::testing::TestParamInfo<Method>& info) { return std::string(info.param.name); });

}  // namespace

// DSoundPipeline's own operations, made in the test process with the click sounds of
// Parlo.dll: the clicks follow the play volume, and restart sets up again what the last set-up
// chose, keeping the device object.
#include "dsound_pipeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Parlo.dll is loaded for each test and handed to the pipeline, which takes its click sounds from
// it.
class DSoundPipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        library = LoadLibraryA("Parlo.dll");
        ASSERT_NE(library, nullptr);
    }
    void TearDown() override { FreeLibrary(library); }

    HMODULE library = nullptr;
};

// Copies the start click's samples so they can be compared after later changes.
std::vector<float> startClick(const DSoundPipeline& p) {
    return {p.startClickBuffer, p.startClickBuffer + p.startClickLength};
}

// Going by the test's names, volume 64 gives gain 2 and 96 gives gain 3, so each click sample must
// become exactly 1.5 times larger.
TEST_F(DSoundPipelineTest, ClicksAreRebuiltAtEveryNewPlayVolume) {
    DSoundPipeline p(library);
    p.setPlayVolume(64);
    ASSERT_GT(p.startClickLength, 0);
    ASSERT_GT(p.stopClickLength, 0);
    const std::vector<float> atGain2 = startClick(p);
    const float stopAtGain2 = p.stopClickBuffer[p.stopClickLength / 2];

    p.setPlayVolume(96);
    const std::vector<float> atGain3 = startClick(p);
    for (size_t i = 0; i < atGain2.size(); ++i) ASSERT_EQ(atGain3[i], atGain2[i] * 1.5f) << i;
    EXPECT_EQ(p.stopClickBuffer[p.stopClickLength / 2], stopAtGain2 * 1.5f);

    // Out-of-range values leave gain and clicks as they are.
    for (int ignored : {0, 256, -5}) {
        // 0, 256 and -5 are each ignored, leaving volume 96 and the gain-3 clicks in place.
        p.setPlayVolume(ignored);
        EXPECT_EQ(p.playVolume(), 96);
        EXPECT_EQ(startClick(p), atGain3);
    }
    // Going back to 64 must give exactly the first samples, so the clicks are rebuilt from their
    // source each time, not scaled from the current buffer.
    p.setPlayVolume(64);
    EXPECT_EQ(startClick(p), atGain2) << "changes do not compound";
}

TEST_F(DSoundPipelineTest, RestartWithoutDevicesKeepsTheConfigurationAndRecordState) {
    DSoundPipeline p(library);
    // Going by the checks below, these arguments set noPlayback 1, extra buffer flags 0x10 and
    // noRecording 1.
    ASSERT_EQ(p.setUp(1, nullptr, 0x10, 1), 0);
    p.recordState = kRecordVoiceActivated;
    // restart sets up again from the stored configuration, keeps recordState and, with recording
    // off, leaves no record method.
    EXPECT_EQ(p.restart(), 0);
    EXPECT_EQ(p.configuration.noPlayback, 1);
    EXPECT_EQ(p.configuration.extraBufferFlags, 0x10u);
    EXPECT_EQ(p.configuration.noRecording, 1);
    EXPECT_EQ(p.recordMethod, kRecordMethodNone);
    EXPECT_EQ(p.recordState, kRecordVoiceActivated);
    EXPECT_EQ(p.playbackBuffer, nullptr);
}

TEST_F(DSoundPipelineTest, RestartPlaysOnThroughTheSameDevice) {
    DSoundPipeline p(library);
    // Playback on and recording off, so the device, buffer and playback thread are created.
    ASSERT_EQ(p.setUp(0, nullptr, 0, 1), 0);
    IDirectSound* device = p.configuration.playbackDevice;
    ASSERT_NE(device, nullptr);
    ASSERT_NE(p.playbackBuffer, nullptr);
    ASSERT_NE(p.playbackThread, nullptr);
    // After restart, a new buffer and thread run on the same device pointer.
    EXPECT_EQ(p.restart(), 0);
    EXPECT_EQ(p.configuration.playbackDevice, device);
    EXPECT_NE(p.playbackBuffer, nullptr);
    EXPECT_NE(p.playbackThread, nullptr);
    // tearDown frees the buffer and thread but keeps the device for the next set-up.
    p.tearDown();
    EXPECT_EQ(p.playbackBuffer, nullptr);
    EXPECT_EQ(p.playbackThread, nullptr);
    EXPECT_EQ(p.configuration.playbackDevice, device) << "teardown leaves the device object";
}

}  // namespace

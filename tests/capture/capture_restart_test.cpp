// Switching the recording method and restarting the pipeline, as the wizard does after the user
// picks the other method: recording moves to the other method's device, and the only packets
// besides the recorded transmissions are the end packets of the teardown.
#include <gtest/gtest.h>

#include <vector>

#include "capture_host.h"
#include "dsound_pipeline.h"
#include "melp_ana.h"
#include "melp_syn.h"
#include "registry_fixture.h"
#include "transmit_control.h"

namespace {

constexpr unsigned kPacketWaitMs = 20000;
constexpr DWORD kQuietSpellMs = 1500;
constexpr unsigned kBriefRecordingMs = 3000;

enum Expected { kRecorded, kBrieflyRecorded, kEndOnly };

class CaptureRestart : public CleanSettingsTest {
  protected:
    static void SetUpTestSuite() {
        synth_startup();
        encoder_startup();
    }
    static void TearDownTestSuite() {
        encoder_shutdown();
        synth_shutdown();
    }
    void SetUp() override {
        CleanSettingsTest::SetUp();
        captureHost::clear();
    }

    static void recordAFewBlocks(DSoundPipeline& pipeline) {
        startRecording(pipeline, false);
        EXPECT_TRUE(captureHost::waitForPackets(captureHost::packets().size() + 2, kPacketWaitMs));
        stopRecording(pipeline);
    }
    // Records for a moment without asking for blocks: what counts is the numbering around it.
    static void recordBriefly(DSoundPipeline& pipeline) {
        startRecording(pipeline, false);
        captureHost::waitForPackets(captureHost::packets().size() + 2, kBriefRecordingMs);
        stopRecording(pipeline);
    }
};

TEST_F(CaptureRestart, SwitchingTheMethodMovesRecordingWithoutAStrayTransmission) {
    setDword("wav", 1);
    DSoundPipeline pipeline(GetModuleHandleA(nullptr));
    pipeline.netSendProc = captureHost::send;
    pipeline.recordFilterProc = captureHost::filter;
    ASSERT_EQ(pipeline.setUp(1, nullptr, 0, 0), PARLO_OK);
    ASSERT_EQ(pipeline.recordMethod, kRecordMethodWaveIn);
    recordAFewBlocks(pipeline);

    setDword("wav", 0);
    ASSERT_EQ(pipeline.restart(), PARLO_OK);
    EXPECT_EQ(pipeline.recordMethod, kRecordMethodDirectSound);
    Sleep(kQuietSpellMs);  // stopped: the new device does not send on its own
    // Both methods' capture is shown on speech elsewhere; the teardowns' end packets tell the
    // methods apart here.
    recordBriefly(pipeline);

    setDword("wav", 1);
    ASSERT_EQ(pipeline.restart(), PARLO_OK);
    EXPECT_EQ(pipeline.recordMethod, kRecordMethodWaveIn);
    recordAFewBlocks(pipeline);
    Sleep(kQuietSpellMs);
    const std::vector<Transmission> transmissions = transmissionsOf(captureHost::packets());

    // Wave input recorded, its teardown (stop, then close), DirectSound recorded, its teardown
    // (stop), wave input recorded.
    const std::vector<Expected> expected = {kRecorded,        kEndOnly, kEndOnly,
                                            kBrieflyRecorded, kEndOnly, kRecorded};
    ASSERT_EQ(transmissions.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(transmissions[index].stream, static_cast<int>(index) + 1);
        EXPECT_TRUE(transmissions[index].ended);
        if (expected[index] == kRecorded) {
            EXPECT_GE(transmissions[index].audioPackets, 2);
        }
        if (expected[index] == kEndOnly) {
            EXPECT_EQ(transmissions[index].audioPackets, 0);
        }
    }
}

}  // namespace

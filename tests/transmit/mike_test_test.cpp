// The microphone test through the real library: speech played into the microphone sink is
// recorded, kept and played back to the speaker sink as talker (0, 0); a silent microphone
// gives 0 and no playback; the host's procedures are back in place afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet_log.h"
#include "parlo.h"
#include "pulse_audio.h"
#include "registry_fixture.h"
#include "signal_measures.h"
#include "wav_file.h"

namespace {

constexpr int kTestSeconds = 5;
constexpr int kMaxKeptPackets = 17;  // 5 s of room at one packet per 294 ms
constexpr int kHostUser = 11;
constexpr int kHostFilterUser = 22;
constexpr unsigned kScriptWaitMs = 60000;
constexpr double kHeardLevel = 300.0;  // RMS of a 10 ms window that carries speech

// Counted on the receive side: packets that reached the decoder from talker (0, 0), and calls
// of the host's record filter.
volatile LONG replayedPackets = 0;
volatile LONG otherTalkers = 0;
volatile LONG hostFilterCalls = 0;

int __cdecl countReplayed(int, const unsigned char*, Pipeline*, int senderA, int senderB, int, int,
                          int, int) {
    InterlockedIncrement(senderA == 0 && senderB == 0 ? &replayedPackets : &otherTalkers);
    return 0;
}

int __cdecl hostFilter(int, short*, Pipeline*, int, int, int, int) {
    InterlockedIncrement(&hostFilterCalls);
    return 0;
}

class MikeTest : public CleanSettingsTest {
  protected:
    void SetUp() override {
        CleanSettingsTest::SetUp();
        Parlo_Init();
        PacketLog::clear();
        replayedPackets = 0;
        otherTalkers = 0;
        hostFilterCalls = 0;
        pipeline_ = std::make_unique<TestPipeline>(false, false);
        ASSERT_EQ(pipeline_->setUpResult(), PARLO_OK);
        Parlo_SetNetSendProc(p(), PacketLog::send, kHostUser);
        Parlo_SetRecordFilterProc(p(), hostFilter, kHostFilterUser);
        Parlo_SetPlaybackFilterCProc(p(), countReplayed, 0);
    }
    void TearDown() override {
        if (pipeline_) expectHostProceduresBack();
        pipeline_.reset();
        Parlo_Shutdown();
        CleanSettingsTest::TearDown();
    }

    Pipeline* p() const { return pipeline_->get(); }

    void expectHostProceduresBack() {
        int user = 0;
        EXPECT_EQ(Parlo_GetNetSendProc(p(), &user), &PacketLog::send);
        EXPECT_EQ(user, kHostUser);
        EXPECT_EQ(Parlo_GetRecordFilterProc(p(), &user), &hostFilter);
        EXPECT_EQ(user, kHostFilterUser);
        // The test's packets never reached the host.
        EXPECT_TRUE(PacketLog::snapshot().empty());
        EXPECT_EQ(hostFilterCalls, 0);
        EXPECT_EQ(otherTalkers, 0);
    }

    std::unique_ptr<TestPipeline> pipeline_;
};

std::string speechFile() {
    const std::string path = scratchPath("speech.wav");
    EXPECT_TRUE(
        makeSpeech("This is a test of the microphone. One, two, three, four, five. "
                   "The quick brown fox jumps over the lazy dog.",
                   path));
    return path;
}

TEST_F(MikeTest, SpeechIsKeptAndPlayedBack) {
    const std::string speech = speechFile();
    const std::string heard = scratchPath("speaker.wav");
    // Long enough for both halves of the test and the ring's latency.
    std::unique_ptr<UnixScript> recorder = startRecording("speaker.monitor", 16.0, heard);
    ASSERT_TRUE(waitForRecordingData(heard, 10000));
    std::unique_ptr<UnixScript> player = startPlaying(speech, "mic");

    EXPECT_EQ(Parlo_MikeTest(p(), kTestSeconds, 1), 1);
    EXPECT_GE(replayedPackets, 10);
    EXPECT_LE(replayedPackets, kMaxKeptPackets);

    EXPECT_EQ(player->wait(kScriptWaitMs), 0) << player->output();
    EXPECT_EQ(recorder->wait(kScriptWaitMs), 0) << recorder->output();
    WavSound sound;
    ASSERT_TRUE(readWav(heard, sound));
    const std::vector<double> envelope = rmsEnvelope(sound.samples, sound.sampleRate);
    // Nothing is heard while the test records, then about as much speech as was kept.
    const int onset = onsetWindow(envelope, kHeardLevel);
    ASSERT_GE(onset, 0) << "nothing was played back";
    EXPECT_GE(onset, 400) << "played back while still recording";
    EXPECT_GE(loudWindows(envelope, kHeardLevel), 100);
}

TEST_F(MikeTest, SpeechWithoutPlaybackIsOnlyReported) {
    const std::string speech = speechFile();
    std::unique_ptr<UnixScript> player = startPlaying(speech, "mic");
    EXPECT_EQ(Parlo_MikeTest(p(), 3, 0), 1);
    EXPECT_EQ(replayedPackets, 0);
    player->wait(kScriptWaitMs);
}

struct QuietCase {
    const char* name;
    int seconds;
};

class QuietMikeTest : public MikeTest, public ::testing::WithParamInterface<QuietCase> {};

// A silent microphone, and lengths that leave no time to record: 0 and nothing replayed. A
// negative length returns at once rather than waiting for ever.
TEST_P(QuietMikeTest, ReportsNothingAndPlaysNothing) {
    EXPECT_EQ(Parlo_MikeTest(p(), GetParam().seconds, 1), 0);
    Sleep(1000);
    EXPECT_EQ(replayedPackets, 0);
}

INSTANTIATE_TEST_SUITE_P(MikeTest, QuietMikeTest,
                         ::testing::Values(QuietCase{"SilentMicrophone", kTestSeconds},
                                           QuietCase{"ZeroSeconds", 0},
                                           QuietCase{"NegativeSeconds", -5}),
                         [](const ::testing::TestParamInfo<QuietCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MikeTest, HostRecordingWorksAgainAfterwards) {
    EXPECT_EQ(Parlo_MikeTest(p(), 1, 1), 0);
    Parlo_StartRecording(p(), 0);
    EXPECT_TRUE(PacketLog::waitForCount(2, 15000));
    Parlo_StopRecording(p());
    EXPECT_GT(hostFilterCalls, 0);
    const std::vector<LoggedPacket> packets = PacketLog::snapshot();
    // The test used up stream 1 with its own end packet.
    EXPECT_EQ(packets.front().stream, 2);
    EXPECT_EQ(packets.front().seq, 1);
    EXPECT_EQ(packets.back().last, 1);
    PacketLog::clear();
    hostFilterCalls = 0;
}

}  // namespace

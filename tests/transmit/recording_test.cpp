// Starting and stopping recording through the real library on the test sound server: which
// packets the host receives, how they are numbered, and what teardown sends. Unless a case plays
// into the microphone sink, it delivers digital silence.
#include <gtest/gtest.h>

#include <vector>

#include "packet_log.h"
#include "parlo.h"
#include "pulse_audio.h"
#include "registry_fixture.h"
#include "trace_file.h"
#include "wav_file.h"

namespace {

constexpr unsigned kPacketWaitMs = 15000;  // generous: device start-up under Wine on slow CI
constexpr DWORD kQuietSpellMs = 1500;      // five blocks' time with nothing expected

class Recording : public CleanSettingsTest {
  protected:
    void SetUp() override {
        CleanSettingsTest::SetUp();
        Parlo_Init();
        PacketLog::clear();
    }
    void TearDown() override {
        Parlo_Shutdown();
        CleanSettingsTest::TearDown();
    }

    // Records in continuous mode until at least count packets have come, then stops.
    static void recordPackets(Pipeline* pipeline, size_t count) {
        Parlo_StartRecording(pipeline, 0);
        EXPECT_TRUE(PacketLog::waitForCount(count, kPacketWaitMs));
        Parlo_StopRecording(pipeline);
    }
};

// Audio packets numbered 1.. in the stream, then one end packet with the next number.
void expectTransmission(const std::vector<LoggedPacket>& packets, size_t from, size_t to,
                        int stream) {
    ASSERT_LT(from, to);
    ASSERT_LE(to, packets.size());
    for (size_t i = from; i < to; ++i) {
        const LoggedPacket& p = packets[i];
        EXPECT_EQ(p.stream, stream) << "packet " << i;
        EXPECT_EQ(p.seq, static_cast<int>(i - from + 1)) << "packet " << i;
        EXPECT_EQ(p.last, i + 1 == to ? 1 : 0) << "packet " << i;
    }
}

TEST_F(Recording, ContinuousTransmissionsAreNumberedAndEnded) {
    TestPipeline pipeline;
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    recordPackets(pipeline.get(), 3);
    const size_t first = PacketLog::snapshot().size();
    recordPackets(pipeline.get(), first + 2);
    Sleep(kQuietSpellMs);  // nothing arrives once stopped

    const std::vector<LoggedPacket> packets = PacketLog::snapshot();
    expectTransmission(packets, 0, first, 1);
    expectTransmission(packets, first, packets.size(), 2);
}

TEST_F(Recording, StopWhileStoppedAndRepeatedStartChangeNothing) {
    TestPipeline pipeline;
    Parlo_StopRecording(pipeline.get());
    Sleep(kQuietSpellMs);
    EXPECT_TRUE(PacketLog::snapshot().empty());

    Parlo_StartRecording(pipeline.get(), 0);
    Parlo_StartRecording(pipeline.get(), 0);
    recordPackets(pipeline.get(), 2);
    Parlo_StopRecording(pipeline.get());
    const std::vector<LoggedPacket> packets = PacketLog::snapshot();
    expectTransmission(packets, 0, packets.size(), 1);
}

TEST_F(Recording, DestroyingAnOpenWaveInputSendsTwoEndPackets) {
    TestPipeline pipeline;
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    pipeline.destroy();
    const std::vector<LoggedPacket> packets = PacketLog::snapshot();
    ASSERT_EQ(packets.size(), 2u);
    expectTransmission(packets, 0, 1, 1);
    expectTransmission(packets, 1, 2, 2);
}

TEST_F(Recording, DestroyingWhileRecordingEndsTheTransmissionThenSendsAnother) {
    TestPipeline pipeline;
    Parlo_StartRecording(pipeline.get(), 0);
    ASSERT_TRUE(PacketLog::waitForCount(2, kPacketWaitMs));
    pipeline.destroy();
    const std::vector<LoggedPacket> packets = PacketLog::snapshot();
    expectTransmission(packets, 0, packets.size() - 1, 1);
    expectTransmission(packets, packets.size() - 1, packets.size(), 2);
}

TEST_F(Recording, SwitchToContinuousWhileGateClosedSendsWithoutEndPacket) {
    TestPipeline pipeline;
    Parlo_StartRecording(pipeline.get(), 1);
    Sleep(kQuietSpellMs);
    EXPECT_TRUE(PacketLog::snapshot().empty()) << "the gate opened on silence";

    Parlo_StartRecording(pipeline.get(), 0);
    ASSERT_TRUE(PacketLog::waitForCount(2, kPacketWaitMs));
    const std::vector<LoggedPacket> packets = PacketLog::snapshot();
    EXPECT_EQ(packets[0].stream, 1);
    EXPECT_EQ(packets[0].seq, 1);
    EXPECT_EQ(packets[0].last, 0);
    Parlo_StopRecording(pipeline.get());
}

TEST_F(Recording, PipelineWithoutRecordingHasNothingToStart) {
    TestPipeline pipeline(true);
    Parlo_StartRecording(pipeline.get(), 0);
    Sleep(kQuietSpellMs);
    Parlo_StopRecording(pipeline.get());
    pipeline.destroy();
    EXPECT_TRUE(PacketLog::snapshot().empty());
}

// Faint noise, a spoken phrase, faint noise: what a voice-activated microphone should send.
std::string phraseBetweenPauses() {
    const std::string spoken = scratchPath("phrase.wav");
    EXPECT_TRUE(makeSpeech("Hello there, can you hear me now?", spoken));
    WavSound speech;
    EXPECT_TRUE(readWav(spoken, speech));
    constexpr int kNoiseAmplitude = 60;
    std::vector<int16_t> samples;
    unsigned seed = 1;
    auto addNoise = [&](double seconds) {
        for (int n = 0; n < static_cast<int>(seconds * speech.sampleRate); ++n) {
            seed = seed * 1103515245u + 12345u;
            samples.push_back(
                static_cast<int16_t>(static_cast<int>((seed >> 16) % 121) - kNoiseAmplitude));
        }
    };
    addNoise(4.0);
    samples.insert(samples.end(), speech.samples.begin(), speech.samples.end());
    addNoise(4.0);
    const std::string path = scratchPath("phrase_between_pauses.wav");
    EXPECT_TRUE(writeWav(path, samples, speech.sampleRate));
    return path;
}

volatile LONG noiseHeard = 0;

int __cdecl listenForNoise(int count, short* samples, Pipeline*, int, int, int, int) {
    for (int i = 0; samples != nullptr && i < count; ++i)
        if (samples[i] > 20 || samples[i] < -20) noiseHeard = 1;
    return 0;
}

TEST_F(Recording, VoiceActivationSendsThePhraseAndEndsAfterIt) {
    const std::string phrase = phraseBetweenPauses();
    TestPipeline pipeline;
    std::unique_ptr<UnixScript> player = startPlaying(phrase, "mic");
    // The gate must learn its background from the noise: measured on the digital silence
    // before the player starts, it would sit so low that the noise itself counted as talk.
    noiseHeard = 0;
    Parlo_SetRecordFilterProc(pipeline.get(), listenForNoise, 0);
    Parlo_StartRecording(pipeline.get(), 0);
    for (int i = 0; i < 150 && noiseHeard == 0; ++i) Sleep(100);
    Parlo_StopRecording(pipeline.get());
    ASSERT_EQ(noiseHeard, 1) << "the noise never reached the microphone";
    Parlo_SetRecordFilterProc(pipeline.get(), nullptr, 0);
    PacketLog::clear();

    Parlo_StartRecording(pipeline.get(), 1);
    EXPECT_EQ(player->wait(60000), 0) << player->output();
    Sleep(kQuietSpellMs);  // the last blocks of the pause reach the gate
    const std::vector<LoggedPacket> packets = PacketLog::snapshot();
    Parlo_StopRecording(pipeline.get());

    // The gate ended the transmission on its own, before the stop; a pause inside the phrase
    // may have ended an earlier one.
    ASSERT_GE(packets.size(), 3u);
    EXPECT_EQ(packets.back().last, 1);
    size_t firstEnd = 0;
    while (firstEnd < packets.size() && packets[firstEnd].last == 0) ++firstEnd;
    expectTransmission(packets, 0, firstEnd + 1, packets.front().stream);
    EXPECT_LE(packets.size(), 20u) << "the gate stayed open through the pauses";
}

struct DeviceChoice {
    const char* name;
    int wav;
    const char* recordDevice;  // nullptr: none stored
};

class RecordingDevice : public Recording, public ::testing::WithParamInterface<DeviceChoice> {};

TEST_P(RecordingDevice, RecordsThroughTheChosenMethod) {
    const DeviceChoice& choice = GetParam();
    setDword("wav", choice.wav);
    if (choice.recordDevice != nullptr) setString("record_device", choice.recordDevice);
    TestPipeline pipeline;
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    recordPackets(pipeline.get(), 2);
    const std::vector<LoggedPacket> packets = PacketLog::snapshot();
    expectTransmission(packets, 0, packets.size(), 1);
}

// A stored name that no device has selects the default device.
INSTANTIATE_TEST_SUITE_P(Recording, RecordingDevice,
                         ::testing::Values(DeviceChoice{"WaveInput", 1, nullptr},
                                           DeviceChoice{"WaveInputUnknownName", 1, "No such mic"},
                                           DeviceChoice{"DirectSoundCapture", 0, nullptr},
                                           DeviceChoice{"DirectSoundCaptureUnknownName", 0,
                                                        "No such mic"}),
                         [](const ::testing::TestParamInfo<DeviceChoice>& info) {
                             return std::string(info.param.name);
                         });

using RecordingWithoutSoundServer = Recording;

// Run with PULSE_SERVER naming a socket nobody listens on: neither method can open a device.
TEST_F(RecordingWithoutSoundServer, SetUpFailsWithTheMethodsCodeAndStartDoesNothing) {
    enterFreshDirectory();
    Parlo_Trace(1);
    struct Failure {
        int wav;
        int code;
        const char* line;
    };
    const Failure failures[] = {
        {1, PARLO_ERR_WAV_RECORDING, "ERR: Parlo_CreatePipeline, WAV recording error"},
        {0, PARLO_ERR_DIRECTSOUND_CAPTURE,
         "ERR: Parlo_CreatePipeline, DirectSoundCapture recording error"},
    };
    std::vector<std::string> expectedLines;
    // Two of each, so that the trace hands out its group of four lines.
    for (const Failure& failure : failures) {
        for (int i = 0; i < 2; ++i) {
            setDword("wav", failure.wav);
            TestPipeline pipeline;
            ASSERT_NE(pipeline.get(), nullptr);
            EXPECT_EQ(pipeline.setUpResult(), failure.code);
            Parlo_StartRecording(pipeline.get(), 0);
            Sleep(500);
            Parlo_StopRecording(pipeline.get());
            expectedLines.push_back(failure.line);
        }
    }
    EXPECT_EQ(newTraceLines(), expectedLines);
    EXPECT_TRUE(PacketLog::snapshot().empty()) << "a pipeline without a device sent packets";
}

}  // namespace

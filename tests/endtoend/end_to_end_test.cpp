// The library end to end, as two players would use it but looped back into one pipeline: speech
// played into the microphone sink is recorded by wave input, sent as packets, received again
// through Parlo_Receive and heard on the speaker sink between a start and a stop click. And the
// same set-up with no sound server at all, where both sides fail without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "full_pipeline.h"
#include "loud_runs.h"
#include "mic_sound.h"
#include "packet_loopback.h"
#include "parlo.h"
#include "pulse_audio.h"
#include "registry_fixture.h"
#include "signal_measures.h"
#include "trace_file.h"
#include "wav_file.h"

namespace {

constexpr double kLeadSeconds = 2.0;     // noise floor before the speech
constexpr double kTailSeconds = 0.5;     // and after it
constexpr double kSpeechPeak = 10000.0;  // loud, with headroom for the gains on the way
constexpr DWORD kPlayerHeadStartMs = 500;
constexpr DWORD kTransmitMs = 6500;      // longer than the microphone sound
constexpr double kRecordSeconds = 13.0;  // the transmission, the ring's delay and a margin
constexpr unsigned kRecorderStartMs = 20000;
constexpr unsigned kScriptEndMs = 60000;
constexpr unsigned kHandOverMs = 10000;
constexpr double kPacketMs = 6480 * 1000.0 / kTestSampleRate;

// Envelope levels (RMS of 10 ms windows) on the speaker: a click, at the default play gain of
// two, reaches several thousand, the speech a few hundred to a few thousand, and the looped-back
// noise floor next to nothing.
constexpr double kLoudLevel = 1500.0;
constexpr int kBridgedWindows = 25;   // pauses inside the speech
constexpr int kMaxClickWindows = 15;  // a click lasts well under 150 ms
constexpr int kQuietAroundClickWindows = 30;

class EndToEnd : public CleanSettingsTest {
  protected:
    void SetUp() override {
        CleanSettingsTest::SetUp();
        Parlo_Init();
    }
    void TearDown() override {
        Parlo_Shutdown();
        CleanSettingsTest::TearDown();
    }
};

// The spoken phrase at a level that leaves headroom, and the microphone sound that holds it.
struct MicSpeech {
    std::vector<int16_t> speech;
    std::string micPath;
};

MicSpeech makeMicSpeech() {
    MicSpeech made;
    const std::string spoken = scratchPath("spoken.wav");
    EXPECT_TRUE(makeSpeech("Testing one two three, can you hear me", spoken));
    WavSound sound;
    EXPECT_TRUE(readWav(spoken, sound));
    EXPECT_EQ(sound.sampleRate, kTestSampleRate);
    const double gain = kSpeechPeak / std::max(1, peakOf(sound.samples));
    for (int16_t sample : sound.samples)
        made.speech.push_back(static_cast<int16_t>(std::lround(sample * gain)));

    const size_t lead = static_cast<size_t>(kLeadSeconds * kTestSampleRate);
    std::vector<int16_t> mic =
        noiseFloor(kLeadSeconds + kTailSeconds + made.speech.size() / double(kTestSampleRate),
                   kTestSampleRate);
    mixInto(mic, lead, made.speech, 1.0);
    made.micPath = scratchPath("mic.wav");
    EXPECT_TRUE(writeWav(made.micPath, mic, kTestSampleRate));
    return made;
}

// Each window replaced by the median of five around it, so that a stray burst of a window or
// two neither counts as sound nor sets the scale.
std::vector<double> smoothed(const std::vector<double>& envelope) {
    std::vector<double> result(envelope.size(), 0.0);
    for (size_t i = 2; i + 2 < envelope.size(); ++i) {
        std::vector<double> around(envelope.begin() + (i - 2), envelope.begin() + (i + 3));
        std::nth_element(around.begin(), around.begin() + 2, around.end());
        result[i] = around[2];
    }
    return result;
}

// Where a smoothed envelope is loud relative to its own peak, in windows.
struct Spread {
    int loudWindows = 0;
    int span = 0;  // first to last loud window
};

Spread spreadOf(const std::vector<double>& envelope, size_t from, size_t to) {
    double peak = 0.0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, envelope[i]);
    const double threshold = 0.2 * peak;
    Spread spread;
    int first = -1;
    for (size_t i = from; i < to; ++i) {
        if (envelope[i] < threshold) continue;
        if (first < 0) first = static_cast<int>(i);
        spread.span = static_cast<int>(i) - first + 1;
        ++spread.loudWindows;
    }
    return spread;
}

std::string describe(const std::vector<LoudRun>& runs) {
    std::ostringstream text;
    for (const LoudRun& run : runs) text << " [" << run.first << ".." << run.last << "]";
    return text.str();
}

TEST_F(EndToEnd, SpeechSentAndLoopedBackIsHeardBetweenTheClicks) {
    setDword("wav", 1);
    const MicSpeech mic = makeMicSpeech();
    FullPipeline pipeline;
    ASSERT_NE(pipeline.get(), nullptr);
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    Parlo_SetPlayMikeClicks(pipeline.get(), 1);

    const std::string heardPath = scratchPath("speaker.wav");
    auto recorder = startRecording("speaker.monitor", kRecordSeconds, heardPath);
    ASSERT_TRUE(waitForRecordingData(heardPath, kRecorderStartMs)) << recorder->output();
    {
        PacketLoopback loopback(pipeline.get());
        auto player = startPlaying(mic.micPath, "mic");
        Sleep(kPlayerHeadStartMs);
        Parlo_StartRecording(pipeline.get(), 0);
        Sleep(kTransmitMs);
        Parlo_StopRecording(pipeline.get());
        EXPECT_EQ(player->wait(kScriptEndMs), 0) << player->output();
        ASSERT_TRUE(loopback.waitUntilHandedOver(kHandOverMs));
        ASSERT_EQ(recorder->wait(kScriptEndMs), 0) << recorder->output();

        EXPECT_EQ(loopback.received(), loopback.sent());
        EXPECT_EQ(loopback.endPackets(), 1);
        const long audioPackets = loopback.sent() - loopback.endPackets();
        // Capture start-up under Wine may eat into the window, never add to it.
        EXPECT_GE(audioPackets * kPacketMs, kTransmitMs * 0.6);
        EXPECT_LE(audioPackets * kPacketMs, kTransmitMs + kPacketMs);

        WavSound heard;
        ASSERT_TRUE(readWav(heardPath, heard));
        const std::vector<double> envelope = rmsEnvelope(heard.samples, heard.sampleRate);
        const std::vector<LoudRun> runs = loudRuns(envelope, kLoudLevel, kBridgedWindows);
        ASSERT_GE(runs.size(), 2u) << "expected a click, speech and a click:" << describe(runs);

        // Short bursts on their own: the noise floor leads into the speech and the window
        // outlasts it. The speech may stay below the clicks' level.
        const LoudRun& start = runs.front();
        const LoudRun& stop = runs.back();
        EXPECT_LE(start.length(), kMaxClickWindows) << describe(runs);
        EXPECT_LE(stop.length(), kMaxClickWindows) << describe(runs);
        EXPECT_GE(runs[1].first - start.last, kQuietAroundClickWindows) << describe(runs);
        EXPECT_GE(stop.first - runs[runs.size() - 2].last, kQuietAroundClickWindows)
            << describe(runs);
        // The start click ends where the first packet begins, the stop click begins where the
        // last one ended; late packets may only push the rest later.
        const double clicksApartMs = (stop.first - start.first) * kEnvelopeWindowMs;
        const double transmittedMs = audioPackets * kPacketMs;
        EXPECT_GE(clicksApartMs, transmittedMs - 100.0) << describe(runs);
        EXPECT_LE(clicksApartMs, transmittedMs + 1500.0) << describe(runs);

        // The speech between the clicks follows the spoken phrase's envelope. Smoothed: a piece
        // of the start click may come round again with the ring, two seconds on.
        const std::vector<double> spokenEnvelope =
            smoothed(rmsEnvelope(mic.speech, kTestSampleRate));
        const Spread spoken = spreadOf(spokenEnvelope, 0, spokenEnvelope.size());
        const Spread between =
            spreadOf(smoothed(envelope), start.first + kMaxClickWindows, stop.first);
        EXPECT_NEAR(between.span, spoken.span, 0.25 * spoken.span + 20) << describe(runs);
        EXPECT_GE(between.loudWindows, spoken.loudWindows / 2) << describe(runs);
        EXPECT_LE(between.loudWindows, spoken.loudWindows * 2) << describe(runs);

        int clipped = 0;
        for (int16_t sample : heard.samples)
            if (sample >= 32000 || sample <= -32000) ++clipped;
        EXPECT_LT(clipped, static_cast<int>(heard.samples.size() / 1000)) << "saturated";
    }
}

using EndToEndWithoutSoundServer = EndToEnd;

// Run with PULSE_SERVER naming a socket nobody listens on: playback's failure is the one
// reported, both failures are traced, and the pipeline still takes packets and recording calls.
TEST_F(EndToEndWithoutSoundServer, FullSetUpReportsPlaybackAndKeepsWorking) {
    enterFreshDirectory();
    Parlo_Trace(1);
    struct Case {
        int wav;
        const char* recordingLine;
    };
    const Case cases[] = {
        {1, "ERR: Parlo_CreatePipeline, WAV recording error"},
        {0, "ERR: Parlo_CreatePipeline, DirectSoundCapture recording error"},
    };
    for (const Case& c : cases) {
        setDword("wav", c.wav);
        FullPipeline pipeline;
        ASSERT_NE(pipeline.get(), nullptr);
        EXPECT_EQ(pipeline.setUpResult(), PARLO_ERR_DIRECTSOUND);
        PacketLoopback loopback(pipeline.get());
        VoicePacket packet = {};
        packet.stream = 1;
        for (int seq = 1; seq <= 3; ++seq) {
            packet.seq = static_cast<unsigned char>(seq);
            packet.last = seq == 3 ? 1 : 0;
            EXPECT_EQ(Parlo_Receive(kLoopbackSenderA, kLoopbackSenderB, &packet, PARLO_PACKET_BYTES,
                                    pipeline.get()),
                      0);
        }
        Parlo_StartRecording(pipeline.get(), 0);
        Sleep(500);
        Parlo_StopRecording(pipeline.get());
        EXPECT_EQ(loopback.sent(), 0) << "a pipeline without a recording device sent packets";
    }
    // Recording is set up before playback; four lines make the trace hand out its group.
    const std::vector<std::string> lines = newTraceLines();
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); i += 2) {
        EXPECT_EQ(lines[i], cases[i / 2].recordingLine);
        int code = 0;
        EXPECT_EQ(std::sscanf(lines[i + 1].c_str(),
                              "ERR: Parlo_CreatePipeline, DirectSound error %d", &code),
                  1)
            << lines[i + 1];
        EXPECT_LT(code, 0) << lines[i + 1];
    }
}

}  // namespace

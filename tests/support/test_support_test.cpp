// The shared test tools work from inside a Wine process: Unix scripts, speech, playing into and
// recording from the PulseAudio sinks, WAV files and level measures.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pulse_audio.h"
#include "signal_measures.h"
#include "unix_script.h"
#include "wav_file.h"

namespace {
constexpr double kSpeechLevel = 300.0;  // RMS of a 10 ms window that holds speech

std::vector<int16_t> silenceThenTone(int silentSamples, int toneSamples, int16_t amplitude) {
    // The tone alternates between plus and minus amplitude, so every whole window of tone has an
    // RMS of exactly the amplitude.
    std::vector<int16_t> samples(static_cast<size_t>(silentSamples), 0);
    for (int i = 0; i < toneSamples; ++i)
        samples.push_back(static_cast<int16_t>(i % 2 == 0 ? amplitude : -amplitude));
    return samples;
}

TEST(UnixScriptTest, ReportsExitStatusAndOutput) {
    UnixScript script("echo from unix\nexit 3");
    ASSERT_TRUE(script.started());
    EXPECT_EQ(3, script.wait(20000));
    EXPECT_EQ("from unix\n", script.output());
}

TEST(UnixScriptTest, WaitEndsAtItsTimeoutWhileTheScriptRuns) {
    UnixScript script("sleep 1");
    // wait can be called again after it times out: -1 while the script sleeps, then 0 once it
    // ends.
    EXPECT_EQ(-1, script.wait(50));
    EXPECT_EQ(0, script.wait(20000));
}

TEST(UnixScriptTest, SeesTheWindowsFilesByTheirUnixPaths) {
    const std::string path = scratchPath("seen.txt");
    ASSERT_EQ(0, runUnixScript("printf abc >'" + unixPathOf(path) + "'", 20000));
    // The script has already ended, so no waiting time is given for the three bytes to show at the
    // Windows path.
    EXPECT_TRUE(waitForFileSize(path, 2, 0));
}

TEST(WavFileTest, WrittenSamplesReadBack) {
    const std::string path = scratchPath("round.wav");
    // The samples include both int16 extremes, to check sign and range in the round trip.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
    ASSERT_TRUE(writeWav(path, samples, kTestSampleRate));
    WavSound sound;
    ASSERT_TRUE(readWav(path, sound));
    EXPECT_EQ(kTestSampleRate, sound.sampleRate);
    EXPECT_EQ(1, sound.channels);
    EXPECT_EQ(samples, sound.samples);
}

TEST(WavFileTest, MissingOrForeignFilesAreRefused) {
    WavSound sound;
    EXPECT_FALSE(readWav(scratchPath("absent.wav"), sound));
    const std::string text = scratchPath("text.wav");
    ASSERT_EQ(0, runUnixScript("echo not a wave file >'" + unixPathOf(text) + "'", 20000));
    EXPECT_FALSE(readWav(text, sound));
}

TEST(SignalMeasuresTest, EnvelopeFindsTheOnsetAndLengthOfATone) {
    // 10 ms windows are 220 samples at 22050 Hz: 0.5 s of silence, then 1 s of tone.
    const std::vector<int16_t> samples = silenceThenTone(11025, 22050, 1000);
    const std::vector<double> envelope = rmsEnvelope(samples, kTestSampleRate);
    // 11025 + 22050 = 33075 samples make 150 whole windows of 220; the last 75 samples are left
    // out.
    ASSERT_EQ(150u, envelope.size());
    EXPECT_EQ(0.0, envelope[0]);
    EXPECT_NEAR(1000.0, envelope.back(), 1e-9);
    // The onset window straddles the edge: 25 silent samples, then tone.
    EXPECT_EQ(50, onsetWindow(envelope, 500.0));
    // Window 50 holds 195 tone samples, so its RMS is 1000 * sqrt(195 / 220), about 941, which is
    // above 500; adding windows 51 to 149 gives 100.
    EXPECT_EQ(100, loudWindows(envelope, 500.0));
    // No window exceeds the tone's level of 1000.
    EXPECT_EQ(-1, onsetWindow(envelope, 1001.0));
}

// The sink a file is played into, and the source that records what that sink plays.
struct Route {
    const char* sink;
    const char* monitor;
};

class PulseRouteTest : public ::testing::TestWithParam<Route> {};

TEST_P(PulseRouteTest, SpeechPlayedIntoTheSinkIsRecordedFromItsMonitor) {
    const std::string speechPath = scratchPath("speech.wav");
    ASSERT_TRUE(makeSpeech("Testing the microphone, one two three.", speechPath));
    WavSound speech;
    ASSERT_TRUE(readWav(speechPath, speech));
    ASSERT_EQ(kTestSampleRate, speech.sampleRate);
    const int speechWindows =
        loudWindows(rmsEnvelope(speech.samples, kTestSampleRate), kSpeechLevel);
    // More than 100 loud windows is more than one second of speech, enough for the later
    // comparison to mean something.
    ASSERT_GT(speechWindows, 100);

    const std::string recordedPath = scratchPath(std::string(GetParam().monitor) + ".wav");
    // The recording runs three seconds longer than the speech, to cover the time the player takes
    // to start.
    const double seconds = static_cast<double>(speech.samples.size()) / kTestSampleRate + 3.0;
    auto recording = startRecording(GetParam().monitor, seconds, recordedPath);
    // Playing starts only once the recorder writes data, so the start of the speech is not lost.
    ASSERT_TRUE(waitForRecordingData(recordedPath, 20000)) << recording->output();
    ASSERT_TRUE(play(speechPath, GetParam().sink));
    ASSERT_EQ(0, recording->wait(60000)) << recording->output();

    WavSound recorded;
    ASSERT_TRUE(readWav(recordedPath, recorded));
    EXPECT_EQ(kTestSampleRate, recorded.sampleRate);
    EXPECT_EQ(1, recorded.channels);
    const std::vector<double> envelope = rmsEnvelope(recorded.samples, kTestSampleRate);
    EXPECT_GE(onsetWindow(envelope, kSpeechLevel), 0);
    // The null sink passes the speech unchanged: about as many loud windows as the file has.
    EXPECT_NEAR(speechWindows, loudWindows(envelope, kSpeechLevel), speechWindows * 0.2);
}

// Each route's test is named after its sink, such as mic or speaker.
INSTANTIATE_TEST_SUITE_P(Sinks, PulseRouteTest,
                         ::testing::Values(Route{"mic", "mic.monitor"},
                                           Route{"speaker", "speaker.monitor"}),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             return std::string(info.param.sink);
                         });
}  // namespace

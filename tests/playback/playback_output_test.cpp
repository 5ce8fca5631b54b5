// Playback through the real DLL: the scheduler's first pass, a tone mixed into the ring heard on
// the test speaker, and set-up without a sound server. The device object and the scheduler's
// positions live as long as the process, so ctest runs each case in a process of its own (see
// CMakeLists.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "parlo.h"
#include "pulse_audio.h"
#include "registry_fixture.h"
#include "ring_tone.h"
#include "trace_file.h"
#include "trace_log.h"
#include "unix_script.h"
#include "wav_file.h"

namespace {

constexpr unsigned kSafeWriteTimeoutMs = 5000;
constexpr unsigned kRecorderStartMs = 20000;
constexpr unsigned kRecorderEndMs = 30000;

PipelineConfig playbackOnly() {
    PipelineConfig config = {};
    config.size = sizeof config;
    config.noRecording = 1;
    return config;
}

// The library started without its configuration warning in the trace.
void startLibrary(int traceMask) {
    Parlo_Trace(0);
    Parlo_Init();
    Parlo_Trace(traceMask);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (startsWith(line, prefix)) found.push_back(line);
    return found;
}

// Trace lines leave the library four at a time: waits until one starting with prefix is out.
std::vector<std::string> waitForTraceLine(const std::string& prefix, unsigned timeoutMs) {
    std::vector<std::string> lines;
    for (unsigned waited = 0; waited <= timeoutMs; waited += 50) {
        for (const std::string& line : newTraceLines()) lines.push_back(line);
        if (!linesStartingWith(lines, prefix).empty()) break;
        Sleep(50);
    }
    return lines;
}

class PlaybackProcess : public CleanSettingsTest {
  protected:
    void SetUp() override {
        CleanSettingsTest::SetUp();
        enterFreshDirectory();
    }
    void TearDown() override {
        Parlo_Shutdown();
        CleanSettingsTest::TearDown();
    }
};

using PlaybackFirstPass = PlaybackProcess;

TEST_F(PlaybackFirstPass, TracesTheInitialLatencyOnceAndALaterPipelineCarriesOn) {
    startLibrary(kTraceScheduling);
    PipelineConfig config = playbackOnly();
    Pipeline* first = Parlo_CreatePipeline(&config);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Parlo_GetLastError(), PARLO_OK);
    ASSERT_TRUE(waitForSafeWrite(first, kSafeWriteTimeoutMs));

    const std::vector<std::string> firstLines = waitForTraceLine("safe write position", 5000);
    const std::vector<std::string> initial = linesStartingWith(firstLines, "initial latency");
    ASSERT_EQ(initial.size(), 1u);
    int lead = 0;
    int lastWrite = 0;
    int safeWrite = 0;
    ASSERT_EQ(std::sscanf(initial[0].c_str(),
                          "initial latency: %d (samples). lastWrite: %d safeWrite: %d", &lead,
                          &lastWrite, &safeWrite),
              3)
        << initial[0];
    EXPECT_EQ(lead, 3307);
    EXPECT_EQ(safeWrite, (lastWrite + 4409 - 3307) % 44100);
    // The first pass measured the cursor just before: both leads count from it.
    const std::vector<std::string> cursors = linesStartingWith(firstLines, "DSound cursors");
    ASSERT_FALSE(cursors.empty());
    int play = 0;
    int write = 0;
    ASSERT_EQ(std::sscanf(cursors[0].c_str(), "DSound cursors: play %d write %d", &play, &write),
              2);
    EXPECT_EQ(lastWrite, (write + 3307) % 44100);
    Parlo_DestroyPipeline(first);

    Pipeline* later = Parlo_CreatePipeline(&config);
    ASSERT_NE(later, nullptr);
    const std::vector<std::string> laterLines = waitForTraceLine("safe write position", 5000);
    EXPECT_FALSE(linesStartingWith(laterLines, "DSound cursors").empty());
    EXPECT_TRUE(linesStartingWith(laterLines, "initial latency").empty());
    Parlo_DestroyPipeline(later);
}

using PlaybackOnSpeaker = PlaybackProcess;

TEST_F(PlaybackOnSpeaker, AToneMixedIntoTheRingIsHeardWholeAtItsLength) {
    constexpr int kBlocks = 10;  // 2.94 s: the ring wraps at least once on the way
    const std::string recorded = scratchPath("speaker.wav");
    auto recording = startRecording("speaker.monitor", 7.0, recorded);
    ASSERT_TRUE(waitForRecordingData(recorded, kRecorderStartMs)) << recording->output();

    startLibrary(0);
    PipelineConfig config = playbackOnly();
    Pipeline* pipeline = Parlo_CreatePipeline(&config);
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
    EXPECT_NE(Parlo_GetSoundBuffer(pipeline), nullptr);
    EXPECT_NE(Parlo_GetPlaybackDevice(pipeline), nullptr);
    ASSERT_TRUE(waitForSafeWrite(pipeline, kSafeWriteTimeoutMs));
    EXPECT_EQ(playTone(pipeline, kBlocks), 0);
    ASSERT_EQ(recording->wait(kRecorderEndMs), 0) << recording->output();
    Parlo_DestroyPipeline(pipeline);

    WavSound sound;
    ASSERT_TRUE(readWav(recorded, sound));
    const ToneMeasure tone = measureTone(sound.samples, sound.sampleRate);
    ASSERT_GE(tone.onsetWindow, 0) << "no tone on speaker.monitor";
    const int expectedWindows = kBlocks * kBlockSamples * 100 / kSampleRate;
    EXPECT_NEAR(tone.loudWindows, expectedWindows, 3);
    EXPECT_EQ(tone.quietWindowsInside, 0) << "dropouts in the tone";
    EXPECT_NEAR(tone.frequency, kToneFrequency, 20.0);
    EXPECT_NEAR(tone.rms, kToneAmplitude / std::sqrt(2.0), 0.15 * kToneAmplitude);
}

using PlaybackWithoutSoundServer = PlaybackProcess;

// Run with PULSE_SERVER naming a socket nobody listens on.
TEST_F(PlaybackWithoutSoundServer, SetUpFailsWithSixAndTheDirectSoundErrorLine) {
    startLibrary(kTraceErrors);
    // Four failures, so that the trace hands out its group of four lines.
    for (int i = 0; i < 4; ++i) {
        PipelineConfig config = playbackOnly();
        Pipeline* pipeline = Parlo_CreatePipeline(&config);
        ASSERT_NE(pipeline, nullptr) << "a failed playback side still gives a pipeline";
        EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_DIRECTSOUND);
        EXPECT_EQ(Parlo_GetSoundBuffer(pipeline), nullptr);
        EXPECT_EQ(Parlo_GetPlaybackDevice(pipeline), nullptr);
        EXPECT_EQ(pipeline->safeWritePosition(), -1);
        Parlo_DestroyPipeline(pipeline);
    }
    const std::vector<std::string> lines = newTraceLines();
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) {
        int code = 0;
        EXPECT_EQ(
            std::sscanf(line.c_str(), "ERR: Parlo_CreatePipeline, DirectSound error %d", &code), 1)
            << line;
        EXPECT_LT(code, 0) << line;
    }
}

}  // namespace

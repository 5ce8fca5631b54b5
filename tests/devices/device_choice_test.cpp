// "playback_device" chooses the sink a pipeline plays into. A second sink with a telling
// description is added for the test and removed after it. The library keeps the device objects
// it opened for the life of the process, so ctest runs each case in a process of its own; for
// the stored-name cases CHOICE_STORED_NAME is the name to store (unset: none) and
// CHOICE_EXPECTED_SINK the sink that must hear the tone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dsound_pipeline.h"
#include "parlo.h"
#include "pulse_audio.h"
#include "registry_fixture.h"
#include "ring_tone.h"
#include "unix_script.h"
#include "wav_file.h"

namespace {

constexpr const char* kSecondSink = "speaker2";
constexpr unsigned kScriptTimeoutMs = 20000;
constexpr int kBlocks = 3;

// Removes the second sink, also one that a crashed run left behind.
const std::string kRemoveSecondSink =
    "for m in $(pactl list short modules | awk '/sink_name=speaker2 /{print $1}'); do "
    "pactl unload-module $m; done";

class DeviceChoice : public CleanSettingsTest {
  protected:
    void SetUp() override {
        CleanSettingsTest::SetUp();
        ASSERT_EQ(runUnixScript(kRemoveSecondSink + "\npactl load-module module-null-sink "
                                                    "sink_name=speaker2 "
                                                    "sink_properties=device.description=Ombrel-"
                                                    "Speaker-2",
                                kScriptTimeoutMs),
                  0);
    }
    void TearDown() override {
        runUnixScript(kRemoveSecondSink, kScriptTimeoutMs);
        CleanSettingsTest::TearDown();
    }
};

bool heardOn(const std::string& path) {
    WavSound sound;
    if (!readWav(path, sound)) return false;
    return measureTone(sound.samples, sound.sampleRate).loudWindows > 0;
}

// Records both speakers while the action plays; the sink that heard the tone ("speaker",
// "speaker2", "both" or "none").
template <typename Action>
std::string sinkHearing(const Action& play) {
    const std::string onSpeaker = scratchPath("speaker.wav");
    const std::string onSecond = scratchPath("speaker2.wav");
    auto speaker = startRecording("speaker.monitor", 5.0, onSpeaker);
    auto second = startRecording("speaker2.monitor", 5.0, onSecond);
    if (!waitForRecordingData(onSpeaker, 20000) || !waitForRecordingData(onSecond, 20000))
        return "no recording: " + speaker->output() + second->output();
    play();
    if (speaker->wait(30000) != 0 || second->wait(30000) != 0)
        return "recording failed: " + speaker->output() + second->output();
    const bool first = heardOn(onSpeaker);
    const bool other = heardOn(onSecond);
    return first && other ? "both" : first ? "speaker" : other ? "speaker2" : "none";
}

void playToneOnce(Pipeline* pipeline) {
    ASSERT_TRUE(waitForSafeWrite(pipeline, 5000));
    EXPECT_EQ(playTone(pipeline, kBlocks), 0);
}

TEST_F(DeviceChoice, TheStoredDescriptionChoosesTheSink) {
    const char* stored = std::getenv("CHOICE_STORED_NAME");
    const char* expectedText = std::getenv("CHOICE_EXPECTED_SINK");
    ASSERT_NE(expectedText, nullptr) << "the case needs CHOICE_EXPECTED_SINK";
    const std::string expected = expectedText;
    if (stored != nullptr) setString("playback_device", stored);

    Parlo_Init();
    PipelineConfig config = {};
    config.size = sizeof config;
    config.noRecording = 1;
    Pipeline* pipeline = Parlo_CreatePipeline(&config);
    ASSERT_NE(pipeline, nullptr);
    ASSERT_EQ(Parlo_GetLastError(), PARLO_OK);
    EXPECT_EQ(sinkHearing([&] { playToneOnce(pipeline); }), expected);
    Parlo_DestroyPipeline(pipeline);
    Parlo_Shutdown();
}

// The wizard stores another device and restarts the pipeline: playback moves to that device,
// while a device object the host passed in stays in use.
TEST_F(DeviceChoice, ARestartPlaysOnTheNewlyChosenDevice) {
    DSoundPipeline pipeline(GetModuleHandleA(nullptr));
    ASSERT_EQ(pipeline.setUp(0, nullptr, 0, 1), PARLO_OK);
    IDirectSound* first = pipeline.configuration.playbackDevice;
    EXPECT_EQ(sinkHearing([&] { playToneOnce(&pipeline); }), "speaker");

    setString("playback_device", "Ombrel-Speaker-2");
    ASSERT_EQ(pipeline.restart(), PARLO_OK);
    EXPECT_NE(pipeline.configuration.playbackDevice, first);
    EXPECT_EQ(sinkHearing([&] { playToneOnce(&pipeline); }), "speaker2");

    setString("playback_device", "no such device");
    ASSERT_EQ(pipeline.restart(), PARLO_OK);
    EXPECT_EQ(pipeline.configuration.playbackDevice, first) << "the default device's object again";

    IDirectSound* host = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &host, nullptr), DS_OK);
    ASSERT_EQ(host->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY), DS_OK);
    pipeline.tearDown();
    ASSERT_EQ(pipeline.setUp(0, host, 0, 1), PARLO_OK);
    ASSERT_EQ(pipeline.restart(), PARLO_OK);
    EXPECT_EQ(pipeline.configuration.playbackDevice, host);
    pipeline.tearDown();
    host->Release();
}

}  // namespace

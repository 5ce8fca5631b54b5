// "playback_device" chooses the sink a pipeline plays into. A second sink with a telling
// description is added for the test and removed after it. The library opens its device once
// per process, so ctest runs each stored name in a process of its own: CHOICE_STORED_NAME is
// the name to store (unset: none) and CHOICE_EXPECTED_SINK the sink that must hear the tone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
        Parlo_Shutdown();
        runUnixScript(kRemoveSecondSink, kScriptTimeoutMs);
        CleanSettingsTest::TearDown();
    }
};

bool heardOn(const std::string& path) {
    WavSound sound;
    if (!readWav(path, sound)) return false;
    return measureTone(sound.samples, sound.sampleRate).loudWindows > 0;
}

TEST_F(DeviceChoice, TheStoredDescriptionChoosesTheSink) {
    const char* stored = std::getenv("CHOICE_STORED_NAME");
    const char* expectedText = std::getenv("CHOICE_EXPECTED_SINK");
    ASSERT_NE(expectedText, nullptr) << "the case needs CHOICE_EXPECTED_SINK";
    const std::string expected = expectedText;
    if (stored != nullptr) setString("playback_device", stored);

    const std::string onSpeaker = scratchPath("speaker.wav");
    const std::string onSecond = scratchPath("speaker2.wav");
    auto speaker = startRecording("speaker.monitor", 5.0, onSpeaker);
    auto second = startRecording("speaker2.monitor", 5.0, onSecond);
    ASSERT_TRUE(waitForRecordingData(onSpeaker, 20000)) << speaker->output();
    ASSERT_TRUE(waitForRecordingData(onSecond, 20000)) << second->output();

    Parlo_Init();
    PipelineConfig config = {};
    config.size = sizeof config;
    config.noRecording = 1;
    Pipeline* pipeline = Parlo_CreatePipeline(&config);
    ASSERT_NE(pipeline, nullptr);
    ASSERT_EQ(Parlo_GetLastError(), PARLO_OK);
    ASSERT_TRUE(waitForSafeWrite(pipeline, 5000));
    EXPECT_EQ(playTone(pipeline, kBlocks), 0);
    ASSERT_EQ(speaker->wait(30000), 0) << speaker->output();
    ASSERT_EQ(second->wait(30000), 0) << second->output();
    Parlo_DestroyPipeline(pipeline);

    EXPECT_EQ(heardOn(onSecond), expected == kSecondSink);
    EXPECT_EQ(heardOn(onSpeaker), expected == "speaker");
}

}  // namespace

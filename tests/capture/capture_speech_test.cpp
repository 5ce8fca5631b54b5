// Speech played into the microphone sink reaches the host through either recording method and
// either way of choosing the device: the raw blocks hold the whole phrase, and the packets are
// numbered the same way whichever method captured them.
#include <dsound.h>
#include <gtest/gtest.h>
#include <mmsystem.h>

#include <vector>

#include "capture_fixture.h"
#include "pulse_audio.h"
#include "signal_measures.h"
#include "wav_file.h"

namespace {

constexpr double kSpeechLevel = 300.0;    // RMS of a 10 ms window that holds speech
constexpr unsigned kTrailingPackets = 3;  // the blocks after the phrase's end have come

enum class DeviceName { kNone, kMicMonitor, kNowhere };

struct Choice {
    const char* name;
    int wav;
    DeviceName device;
};

bool isMicMonitor(const std::string& name) {
    return name.find("Monitor") != std::string::npos && name.find("Mic") != std::string::npos;
}

BOOL CALLBACK keepMicMonitor(LPGUID, LPCSTR description, LPCSTR, LPVOID found) {
    if (!isMicMonitor(description)) return TRUE;
    *static_cast<std::string*>(found) = description;
    return FALSE;
}

// The microphone sink's monitor as the method lists it; "" when it is not listed.
std::string micMonitorName(int wav) {
    std::string found;
    if (wav == 0) {
        DirectSoundCaptureEnumerateA(keepMicMonitor, &found);
        return found;
    }
    for (UINT device = 0; device < waveInGetNumDevs(); ++device) {
        WAVEINCAPSA caps;
        if (waveInGetDevCapsA(device, &caps, sizeof caps) == MMSYSERR_NOERROR &&
            isMicMonitor(caps.szPname))
            return caps.szPname;
    }
    return found;
}

class CaptureSpeech : public CaptureTest, public ::testing::WithParamInterface<Choice> {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(
            makeSpeech("Testing the microphone, one two three, can you hear me?", speechPath()));
    }
    static std::string speechPath() { return scratchPath("speech.wav"); }
};

TEST_P(CaptureSpeech, RawBlocksHoldThePhraseAndPacketsFormOneTransmission) {
    const Choice& choice = GetParam();
    setDword("wav", choice.wav);
    if (choice.device == DeviceName::kMicMonitor) {
        const std::string name = micMonitorName(choice.wav);
        ASSERT_FALSE(name.empty()) << "the microphone sink's monitor is not listed";
        setString("record_device", name.c_str());
    }
    if (choice.device == DeviceName::kNowhere) setString("record_device", "Nowhere Microphone");
    WavSound speech;
    ASSERT_TRUE(readWav(speechPath(), speech));
    const std::vector<double> spoken = rmsEnvelope(speech.samples, kTestSampleRate);

    HostPipeline pipeline;
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    Parlo_StartRecording(pipeline.get(), 0);
    // The phrase is played once blocks flow, so none of it falls before the device started.
    ASSERT_TRUE(captureHost::waitForPackets(1, kPacketWaitMs));
    ASSERT_TRUE(play(speechPath(), "mic"));
    const size_t afterPhrase = captureHost::packets().size();
    ASSERT_TRUE(captureHost::waitForPackets(afterPhrase + kTrailingPackets, kPacketWaitMs));
    Parlo_StopRecording(pipeline.get());
    const std::vector<SentPacket> packets = captureHost::packets();
    const std::vector<int16_t> captured = captureHost::capturedSamples();

    const std::vector<Transmission> transmissions = transmissionsOf(packets);
    ASSERT_EQ(transmissions.size(), 1u);
    EXPECT_TRUE(transmissions[0].ended);
    EXPECT_EQ(transmissions[0].stream, 1);
    EXPECT_EQ(static_cast<size_t>(transmissions[0].audioPackets) * kSamplesPerPacket,
              captured.size());

    const std::vector<double> heard = rmsEnvelope(captured, kTestSampleRate);
    const int spokenWindows = loudWindows(spoken, kSpeechLevel);
    EXPECT_NEAR(loudWindows(heard, kSpeechLevel), spokenWindows, spokenWindows * 0.2)
        << "the phrase was cut or lost in part";
    EXPECT_GT(onsetWindow(heard, kSpeechLevel), 0) << "silence comes before the phrase";
}

INSTANTIATE_TEST_SUITE_P(
    Methods, CaptureSpeech,
    ::testing::Values(Choice{"WaveInputDefault", 1, DeviceName::kNone},
                      Choice{"WaveInputMicMonitor", 1, DeviceName::kMicMonitor},
                      Choice{"WaveInputNamedNowhere", 1, DeviceName::kNowhere},
                      Choice{"DirectSoundDefault", 0, DeviceName::kNone},
                      Choice{"DirectSoundMicMonitor", 0, DeviceName::kMicMonitor}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

}  // namespace

// The command line of ombrel-host. Parsing is plain logic, apart from the network and the
// library, so that every option can be tested on its own.
#pragma once

#include <string>
#include <vector>

// How the host drives the transmit side of its pipeline.
enum class TransmitMode {
    PushToTalk,      // continuous recording while the transmit key is held
    VoiceActivated,  // recording for the whole run, the library's gate decides what is sent
    Listen,          // no recording device at all, receive and play only
};

// Which capture method the host stores in the "wav" setting before creating its pipeline.
enum class RecordMethod {
    Keep,                // leave the stored setting as it is
    WaveInput,           // "wav" = 1
    DirectSoundCapture,  // "wav" = 0
};

// One stretch of the run, in seconds from its start, during which the transmit key is held.
struct TalkWindow {
    double startSeconds;
    double endSeconds;
};

struct HostOptions {
    TransmitMode mode = TransmitMode::PushToTalk;
    std::vector<TalkWindow> talkWindows;  // push-to-talk only; empty = key held the whole run
    RecordMethod recordMethod = RecordMethod::Keep;
    int mikeClicks = -1;         // 1 on, 0 off, -1 as the stored "mic_click" setting says
    std::string recordDevice;    // stored as "record_device" when not empty
    std::string playbackDevice;  // stored as "playback_device" when not empty
    double runSeconds = 10.0;
    double startAt = 0.0;  // Unix time (seconds since 1970) at which the run starts; 0 = when ready
    int localPort = 0;
    std::string peerHost;
    int peerPort = 0;
    std::string libraryPath = "Parlo.dll";
    int traceMask = -1;  // -1: leave the mask to the PARLO_TRACE environment variable
    bool listDevices = false;
    bool help = false;
};

// Fills options from the arguments (without the program name). On failure returns false and
// describes the first bad argument in error.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error);

// The usage text printed by --help and after a bad argument.
const char* hostUsage();

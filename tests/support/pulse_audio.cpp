#include "pulse_audio.h"

namespace {
constexpr unsigned kSpeechTimeoutMs = 30000;
constexpr unsigned long kWavHeaderBytes = 44;

std::string quoted(const std::string& text) { return "'" + text + "'"; }
}  // namespace

bool makeSpeech(const std::string& text, const std::string& wavPath) {
    return runUnixScript("espeak-ng -w " + quoted(unixPathOf(wavPath)) + " " + quoted(text),
                         kSpeechTimeoutMs) == 0;
}

std::unique_ptr<UnixScript> startPlaying(const std::string& wavPath, const char* sink) {
    return std::make_unique<UnixScript>("paplay --device=" + std::string(sink) + " " +
                                        quoted(unixPathOf(wavPath)));
}

bool play(const std::string& wavPath, const char* sink) {
    // Generous: the file's own length plus the start-up of the player on a busy machine.
    constexpr unsigned kPlayTimeoutMs = 60000;
    return startPlaying(wavPath, sink)->wait(kPlayTimeoutMs) == 0;
}

std::unique_ptr<UnixScript> startRecording(const char* source, double seconds,
                                           const std::string& wavPath) {
    // An interrupt lets the recorder finish the WAV header; the second bound catches a hang.
    // A low latency keeps a null sink rendering in short blocks: with its default of seconds,
    // the first block of a stream that starts while the monitor is recorded is lost.
    const std::string duration = std::to_string(seconds);
    return std::make_unique<UnixScript>(
        "timeout -k 5 -s INT " + duration + " parecord --latency-msec=20 --device=" + source +
        " --rate=22050 --channels=1 --format=s16le --file-format=wav " +
        quoted(unixPathOf(wavPath)) + "\nstatus=$?\n[ $status -eq 124 ] && status=0\nexit $status");
}

bool waitForRecordingData(const std::string& wavPath, unsigned timeoutMs) {
    return waitForFileSize(wavPath, kWavHeaderBytes, timeoutMs);
}

// The test audio stack seen from inside a Wine test process: speech made by espeak-ng, files
// played into the PulseAudio sink "mic" (whose monitor is what the Windows side records) or
// "speaker", and recordings from any source such as "speaker.monitor" (what Windows played).
// Files are Windows paths; all audio is 22050 Hz, mono, 16-bit.
#pragma once

#include <memory>
#include <string>

#include "unix_script.h"

constexpr int kTestSampleRate = 22050;

// true when espeak-ng made the WAV file.
bool makeSpeech(const std::string& text, const std::string& wavPath);

// Starts playing a WAV file into a sink ("mic" or "speaker"); wait() on the result for its end.
std::unique_ptr<UnixScript> startPlaying(const std::string& wavPath, const char* sink);
// Plays a WAV file into the sink and returns when it has been played; true on success.
bool play(const std::string& wavPath, const char* sink);

// Starts recording `seconds` from a source into a WAV file; wait() on the result for its end.
// The recorder needs a moment to connect: waitForRecordingData tells when samples arrive.
std::unique_ptr<UnixScript> startRecording(const char* source, double seconds,
                                           const std::string& wavPath);
bool waitForRecordingData(const std::string& wavPath, unsigned timeoutMs);

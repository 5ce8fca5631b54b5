// 16-bit PCM WAV files, as the audio tools write and play them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved when there are several channels
};

// false for a missing file or anything but 16-bit PCM.
bool readWav(const std::string& path, WavSound& sound);
// Mono.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);

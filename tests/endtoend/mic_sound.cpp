/*
 * Builds test sounds as 16-bit samples: a fixed pseudo-random noise floor, mixing with clipping,
 * and peak measurement.
 */
#include "mic_sound.h"

#include <algorithm>
#include <cstdlib>

std::vector<int16_t> noiseFloor(double seconds, int sampleRate) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * sampleRate));
    // A fixed seed gives the same noise on every run.
    unsigned seed = 1;
    for (int16_t& sample : samples) {
        seed = seed * 1103515245u + 12345u;
        // Unsigned arithmetic wraps modulo 2^32; bits 16 and up, taken modulo 121, give values
        // from -60 to 60. The first step: 1103527590 >> 16 = 16838, 16838 % 121 = 19, so the
        // sample is -41.
        sample = static_cast<int16_t>(static_cast<int>((seed >> 16) % (2 * kNoiseFloorPeak + 1)) -
                                      kNoiseFloorPeak);
    }
    return samples;
}

void mixInto(std::vector<int16_t>& base, size_t at, const std::vector<int16_t>& sound,
             double gain) {
    // Stops at whichever ends first, the sound or base, so a sound running past the end is cut
    // off.
    for (size_t i = 0; i < sound.size() && at + i < base.size(); ++i) {
        const double mixed = base[at + i] + gain * sound[i];
        base[at + i] = static_cast<int16_t>(std::clamp(mixed, -32768.0, 32767.0));
    }
}

int peakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    // Widening to int before abs lets -32768 give 32768 instead of overflowing.
    for (int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

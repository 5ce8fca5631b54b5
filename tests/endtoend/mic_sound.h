// What the tests play into the microphone sink: a faint noise floor throughout, so that the
// capture side is fed from the first moment (a silent monitor source may deliver nothing at
// first under Wine), with louder sounds mixed in at known places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Peak of the noise floor: well below anything a test listens for.
constexpr int kNoiseFloorPeak = 60;

std::vector<int16_t> noiseFloor(double seconds, int sampleRate);
// Adds the sound, scaled by gain, into base from sample `at` on, clipped to 16 bits and to
// base's length.
void mixInto(std::vector<int16_t>& base, size_t at, const std::vector<int16_t>& sound, double gain);
// The largest magnitude of the samples.
int peakOf(const std::vector<int16_t>& samples);

// Coarse measures for comparing recordings: levels per 10 ms window and where sound begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kEnvelopeWindowMs = 10;

double rmsLevel(const int16_t* samples, size_t count);
// The RMS level of each whole 10 ms window in order; a partial window at the end is left out.
std::vector<double> rmsEnvelope(const std::vector<int16_t>& samples, int sampleRate);
// The first window at or above the threshold; -1 when there is none.
int onsetWindow(const std::vector<double>& envelope, double threshold);
// How many windows are at or above the threshold.
int loudWindows(const std::vector<double>& envelope, double threshold);

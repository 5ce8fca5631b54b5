// Raises the codec's 7350 Hz output to the 22050 Hz playback rate: each sample repeated three
// times, then smoothed by the same low-pass filter the transmit side decimates with.
#pragma once

#include "lowpass_taps.h"

constexpr int kInterpolationFactor = 3;
// Samples before a block that the filter reaches back to.
constexpr int kFilterDelayLine = kLowpassTaps - 1;

// out[3i], out[3i+1] and out[3i+2] become in[i]; out holds 3 * count samples.
void upsampleByRepetition(const float* in, int count, float* out);

// out[i] = sum over k of tap[k] * in[i - k] for i = 0..count-1, summed in double precision;
// in[-15..-1] must be readable (the delay line).
void lowpassFilter(const float* in, int count, float* out);

// Playing a known tone through a pipeline made by the real DLL, the way the receive path does:
// blocks of 6480 samples mixed back to back into the ring, ahead of safeWrite. And measuring
// what a recording of the sink holds.
#pragma once

#include <cstdint>
#include <vector>

#include "pipeline.h"

constexpr double kToneFrequency = 1000.0;
constexpr double kToneAmplitude = 8000.0;
constexpr double kToneThreshold = 2000.0;  // RMS of a 10 ms window that holds the tone

// Waits, bounded, for the playback thread to publish its first safeWrite.
bool waitForSafeWrite(Pipeline* pipeline, unsigned timeoutMs);

// Mixes blocks of a continuous tone, each before the scheduler reaches it; the number of
// blocks that were already behind safeWrite when mixed (0 when all went in time).
int playTone(Pipeline* pipeline, int blocks);

struct ToneMeasure {
    int onsetWindow = -1;  // first 10 ms window holding the tone
    int loudWindows = 0;
    int quietWindowsInside = 0;  // dropouts between the first and the last loud window
    double frequency = 0.0;      // from the zero crossings of the loud part
    double rms = 0.0;            // of the loud part
};

ToneMeasure measureTone(const std::vector<int16_t>& samples, int sampleRate);

#include "level_gate.h"

#include <atomic>
#include <cmath>

#include "pipeline.h"

namespace {

constexpr int kSubBlocks = 6;
constexpr int kSubBlockSamples = kBlockSamples / kSubBlocks;  // 1080
constexpr int kLevelStride = 3;                               // every third sample is enough
constexpr float kBackgroundSmoothing = 0.05f;
constexpr float kMaxThreshold = 12.0f;  // natural-log units at detect level 255
constexpr int kShortHang = 1;           // quiet packets kept after a short burst
constexpr int kLongHang = 4;            // ... and after real talk
constexpr int kLoudPacketsForLongHang = 6;

// One gate for the whole library: only one pipeline records at a time. The capture thread owns
// the levels and counters; start, stop and the host's threshold and mode changes are plain
// stores that the capture thread picks up at its next block.
struct GateState {
    std::atomic<bool> voiceActivation{false};
    std::atomic<bool> open{false};
    std::atomic<int> detectThreshold{128};
    float background = 0.0f;  // 0.0: not measured yet
    int quietCount = 0;
    int loudCount = 0;
    int hangLimit = 0;
};

GateState gate;

// Log of the mean square, floored at 0 so digital silence reads as 0.
float subBlockLevel(const short* samples) {
    double sum = 0.0;
    for (int i = 0; i < kSubBlockSamples; i += kLevelStride) {
        const int sample = samples[i];
        sum += sample * sample;
    }
    double mean = sum / (kSubBlockSamples / kLevelStride);
    if (mean < 1.0) mean = 1.0;
    return static_cast<float>(std::log(mean));
}

void openGate() {
    gate.open = true;
    gate.quietCount = 0;
    gate.loudCount = 0;
    gate.hangLimit = kShortHang;
}

}  // namespace

GateDecision gateBlock(const short* block) {
    if (!gate.voiceActivation) {
        gate.open = true;
        return {true, false};
    }

    const bool wasOpen = gate.open;
    // While the gate is open the background is not followed, so talk does not raise it.
    float smoothed = gate.background;
    float loudest = 0.0f;
    for (int s = 0; s < kSubBlocks; ++s) {
        const float level = subBlockLevel(block + s * kSubBlockSamples);
        if (!wasOpen) {
            smoothed = smoothed == 0.0f ? level
                                        : kBackgroundSmoothing * level +
                                              (1.0f - kBackgroundSmoothing) * smoothed;
        }
        if (level > loudest) loudest = level;
    }
    if (gate.background == 0.0f) gate.background = smoothed;

    const float diff = loudest - gate.background;
    const float threshold = gate.detectThreshold * (1.0f / 255.0f) * kMaxThreshold;
    bool end = false;
    if (!wasOpen) {
        if (diff > threshold)
            openGate();
        else
            gate.background = smoothed;
    } else {
        if (diff >= threshold) {
            if (++gate.loudCount > kLoudPacketsForLongHang) gate.hangLimit = kLongHang;
        } else if (++gate.quietCount > gate.hangLimit) {
            gate.open = false;
            end = true;
        }
        if (!gate.open) gate.background = smoothed;
    }
    return {gate.open, end};
}

void setGateThreshold(int detectLevel) { gate.detectThreshold = detectLevel; }

void setVoiceActivation(bool on) { gate.voiceActivation = on; }

void resetGateForStart() {
    gate.background = 0.0f;
    if (!gate.voiceActivation) gate.open = true;
}

void closeGate() { gate.open = false; }

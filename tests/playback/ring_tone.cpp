/*
 * Plays a continuous sine tone through a pipeline and measures a recording of it. waitForSafeWrite
 * polls until the playback thread has published a non-negative safeWrite, which playTone needs as
 * its anchor. playTone mixes blocks back to back from safeWrite plus 2205, the first three at once
 * and each later one on a fixed schedule. It counts any block that was already behind the current
 * safeWrite when it was mixed. measureTone takes an RMS envelope of the recording and finds the
 * span of loud windows, the gaps inside that span, and the frequency and level of the loud part.
 */
#include "ring_tone.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "signal_measures.h"

namespace {

constexpr int kRing = 44100;
constexpr int kLead = 2205;           // first block this far past safeWrite
constexpr int kBlocksMixedAhead = 3;  // about 0.9 s of tone waits in the ring

// Floor modulo, so negative sums also map into 0..44099.
int positionInRing(int x) { return ((x % kRing) + kRing) % kRing; }

// Behind safeWrite, the short way round.
bool behind(int safeWrite, int position) {
    // d is folded toward the short way round. An exact half ring, +22050 or -22050, ends as
    // +22050, so a position exactly half a ring away does not count as behind.
    int d = position - safeWrite;
    if (d >= kRing / 2) d -= kRing;
    if (d <= -kRing / 2) d += kRing;
    return d < 0;
}

}  // namespace

bool waitForSafeWrite(Pipeline* pipeline, unsigned timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pipeline->safeWritePosition() < 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(10);
    }
    return true;
}

int playTone(Pipeline* pipeline, int blocks) {
    const double step = 2.0 * std::acos(-1.0) * kToneFrequency / kSampleRate;
    std::vector<float> block(kBlockSamples);
    // Read once: every block's position is counted from this first position, not from later
    // safeWrites.
    const int first = positionInRing(pipeline->safeWritePosition() + kLead);
    const auto start = std::chrono::steady_clock::now();
    int late = 0;
    for (int k = 0; k < blocks; ++k) {
        // Blocks 0..2 go in at once. Block k from 3 onward waits until (k - 2) packet times after
        // the start, so the tone stays about three blocks ahead of playback.
        if (k >= kBlocksMixedAhead)
            std::this_thread::sleep_until(
                start +
                std::chrono::milliseconds((k - kBlocksMixedAhead + 1) * kPacketMilliseconds));
        for (int i = 0; i < kBlockSamples; ++i)
            block[i] =
                static_cast<float>(kToneAmplitude * std::sin(step * (k * kBlockSamples + i)));
        const int position = positionInRing(first + k * kBlockSamples);
        if (behind(pipeline->safeWritePosition(), position)) ++late;
        pipeline->mixIntoRing(position, block.data(), kBlockSamples);
    }
    return late;
}

ToneMeasure measureTone(const std::vector<int16_t>& samples, int sampleRate) {
    ToneMeasure measure;
    const std::vector<double> envelope = rmsEnvelope(samples, sampleRate);
    measure.onsetWindow = onsetWindow(envelope, kToneThreshold);
    measure.loudWindows = loudWindows(envelope, kToneThreshold);
    if (measure.onsetWindow < 0) return measure;
    int last = measure.onsetWindow;
    for (size_t i = 0; i < envelope.size(); ++i)
        if (envelope[i] >= kToneThreshold) last = static_cast<int>(i);
    // Loud windows missing from the span between onset and last. For example, onset 10, last 19
    // and 9 loud windows give 1 dropout.
    measure.quietWindowsInside = last - measure.onsetWindow + 1 - measure.loudWindows;

    const size_t window = static_cast<size_t>(sampleRate) * kEnvelopeWindowMs / 1000;
    // Window indices are turned into sample offsets, so the crossing count and the RMS cover
    // exactly the loud span.
    const size_t from = measure.onsetWindow * window;
    const size_t to = (last + 1) * window;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    // A sine crosses zero twice per cycle. For example, 1000 crossings over 0.5 s give 1000 / 2 /
    // 0.5 = 1000 Hz.
    measure.frequency = crossings / 2.0 / (static_cast<double>(to - from) / sampleRate);
    measure.rms = rmsLevel(samples.data() + from, to - from);
    return measure;
}

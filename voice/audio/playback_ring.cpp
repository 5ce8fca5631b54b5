/*
 * Wrap-around arithmetic and saturating mixing for the 44100-sample playback ring, plus the
 * DSoundPipeline members that use them under bufferLock. A run is turned into a ring position by
 * ringPosition and cut at the ring's end by splitRun. Each piece is then mixed or zeroed on its
 * own.
 */
#include "playback_ring.h"

#include <cmath>
#include <cstring>

#include "critical_section_guard.h"
#include "dsound_pipeline.h"
#include "trace_log.h"

namespace {

// The low limit is -32767 as well, so the ring's range is symmetric.
constexpr double kLoudest = 32767.0;

short saturatedSum(short old, float sample) {
    if (std::isnan(sample)) return old;
    // The sum is taken in double, so a large float cannot overflow before the limits are tested:
    // 32000 plus 1000.5 gives 33000.5, which is stored as 32767.
    const double sum = old + static_cast<double>(sample);
    if (sum >= kLoudest) return static_cast<short>(kLoudest);
    if (sum <= -kLoudest) return static_cast<short>(-kLoudest);
    return static_cast<short>(sum);  // truncation toward zero
}

void mixRun(short* ring, const RingRun& run, const float* samples) {
    for (int i = 0; i < run.count; ++i)
        ring[run.start + i] = saturatedSum(ring[run.start + i], samples[i]);
}

}  // namespace

int ringPosition(int x, int length) {
    const int remainder = x % length;
    return remainder < 0 ? remainder + length : remainder;
}

int ringDistance(int from, int to, int length) {
    const int d = to - from;
    // With length 44100, the raw distance from 44000 to 100 is -43900 and comes out here as +200.
    // From 100 to 44000 it is -200.
    if (d >= length / 2) return d - length;
    if (d <= -(length / 2)) return d + length;
    return d;
}

RingSplit splitRun(int start, int count, int length) {
    RingSplit split;
    // A run that ends exactly at the ring's end (start 44000, count 100) takes the else branch and
    // gets an empty second run. Start 44000 with count 300 splits into 44000..44099 and 0..199.
    if (start + count < length) {
        split.first = {start, count};
    } else {
        split.first = {start, length - start};
        split.second = {0, count - (length - start)};
    }
    return split;
}

void mixSamples(short* ring, int length, int position, const float* samples, int count) {
    const RingSplit split = splitRun(ringPosition(position, length), count, length);
    mixRun(ring, split.first, samples);
    mixRun(ring, split.second, samples + split.first.count);
}

void clearRing(short* ring, int length, int start, int count) {
    const RingSplit split = splitRun(ringPosition(start, length), count, length);
    std::memset(ring + split.first.start, 0, split.first.count * sizeof(short));
    std::memset(ring + split.second.start, 0, split.second.count * sizeof(short));
}

int DSoundPipeline::ringLength() const { return kRingSamples; }

int DSoundPipeline::safeWritePosition() {
    CriticalSectionGuard guard(&bufferLock);
    return safeWrite;
}

void DSoundPipeline::mixIntoRing(int position, const float* samples, int count) {
    {
        CriticalSectionGuard guard(&bufferLock);
        mixSamples(mixBuffer, kRingSamples, position, samples, count);
    }
    // The traced range ends at the last sample written, wrapped: position 44000 with count 200
    // prints 44000->99.
    TraceLog::log(kTraceBufferWrites, "Packet->buffer (%d->%d)", position,
                  ringPosition(position + count - 1, kRingSamples));
}

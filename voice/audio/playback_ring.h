// The playback ring: positions that wrap at the ring's end, runs split at the wrap, and mixing
// with saturation. Plain functions on a sample array, so the arithmetic is tested without
// devices; DSoundPipeline's ring operations are built on them.
#pragma once

// A run of samples that does not wrap.
struct RingRun {
    int start = 0;
    int count = 0;
};

// A run of the ring as at most two runs that do not wrap: second.count is 0 unless it wraps.
struct RingSplit {
    RingRun first;
    RingRun second;
};

// x modulo length as a position 0..length-1, also for negative x.
int ringPosition(int x, int length);

// Signed distance from one position to another, the short way round: for length 44100 a
// value in -22050..22050, where a raw difference of +22050 counts as -22050 and -22050 as
// +22050.
int ringDistance(int from, int to, int length);

// start must be a position of the ring and count at most length.
RingSplit splitRun(int start, int count, int length);

// Adds the samples into the ring from position on, wrapping at its end; each sum is truncated
// toward zero and saturates at +-32767. A NaN sample leaves its ring sample as it was.
void mixSamples(short* ring, int length, int position, const float* samples, int count);

void clearRing(short* ring, int length, int start, int count);

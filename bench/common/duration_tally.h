// Timing for the library's benchmarks: a high-resolution clock in milliseconds and a tally of
// measured durations.
#pragma once

#include <windows.h>

#include <algorithm>

inline double nowMs() {
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / ticksPerMs;
}

struct DurationTally {
    double totalMs = 0.0;
    double worstMs = 0.0;
    int count = 0;
    void add(double ms) {
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        ++count;
    }
    double meanMs() const { return count > 0 ? totalMs / count : 0.0; }
};

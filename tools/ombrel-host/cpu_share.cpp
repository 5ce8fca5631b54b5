/*
 * Reads this process's kernel and user CPU times from GetProcessTimes, converts them from FILETIME
 * ticks to seconds, and formats them as a share of a wall-clock interval.
 */
#include "cpu_share.h"

#include <windows.h>

#include <cstdio>

namespace {

// FILETIME counts 100-nanosecond ticks.
double fileTimeSeconds(const FILETIME& time) {
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    // Each tick is 100 ns, so one second is 10,000,000 ticks and the factor is 1e-7.
    return static_cast<double>(ticks.QuadPart) * 1e-7;
}

}  // namespace

double processCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
    return fileTimeSeconds(kernel) + fileTimeSeconds(user);
}

std::string describeCpuShare(double cpuSeconds, double wallSeconds) {
    // A wall time of zero or less gives 0 % instead of a division by zero. For example, 1.5 s of
    // CPU over 60 s of wall time gives 2.5 %.
    double percent = wallSeconds > 0.0 ? 100.0 * cpuSeconds / wallSeconds : 0.0;
    char text[80];
    std::snprintf(text, sizeof text, "%.2f s over %.1f s (%.1f %%)", cpuSeconds, wallSeconds,
                  percent);
    return text;
}

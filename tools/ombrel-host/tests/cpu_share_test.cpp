// The host's CPU line: the figures it prints, and a process clock that counts in seconds.
#include "cpu_share.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(CpuShare, DescribesTimeAndShare) {
    struct Case {
        double cpu;
        double wall;
        const char* text;
    };
    const Case cases[] = {
        {1.234, 60.0, "1.23 s over 60.0 s (2.1 %)"},
        {0.0, 12.5, "0.00 s over 12.5 s (0.0 %)"},
        {3.0, 2.0, "3.00 s over 2.0 s (150.0 %)"},  // two threads busy at once
        {0.5, 0.0, "0.50 s over 0.0 s (0.0 %)"},    // a run stopped at once: no division by 0
    };
    for (const Case& c : cases) EXPECT_EQ(describeCpuShare(c.cpu, c.wall), c.text);
}

TEST(CpuShare, ProcessClockCountsSecondsOfWork) {
    // One busy thread cannot use more CPU time than the wall time it ran; a unit slip in the
    // clock (ticks taken for microseconds, say) breaks that at once.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point wallStart = Clock::now();
    const double cpuStart = processCpuSeconds();
    double used = 0.0;
    while (used < 0.2 && Clock::now() - wallStart < std::chrono::seconds(10)) {
        used = processCpuSeconds() - cpuStart;
    }
    double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    EXPECT_GE(used, 0.2);
    EXPECT_LE(used, wall + 0.05);
}

}  // namespace

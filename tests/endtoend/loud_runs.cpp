/*
 * Splits an envelope into runs of windows at or above a threshold, in order, joining runs
 * separated by short quiet gaps.
 */
#include "loud_runs.h"

std::vector<LoudRun> loudRuns(const std::vector<double>& envelope, double threshold,
                              int maxGapWindows) {
    std::vector<LoudRun> runs;
    for (int i = 0; i < static_cast<int>(envelope.size()); ++i) {
        if (envelope[i] < threshold) continue;
        // The gap is the number of quiet windows since the run's last loud one: with last 10 and
        // maxGapWindows 25, window 36 (gap 25) extends the run and window 37 (gap 26) starts a new
        // one.
        if (!runs.empty() && i - runs.back().last - 1 <= maxGapWindows)
            runs.back().last = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

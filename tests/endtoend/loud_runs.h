// Where a recording is loud: runs of 10 ms envelope windows at or above a threshold, with short
// dips inside a run (the pauses between syllables) bridged.
#pragma once

#include <vector>

struct LoudRun {
    int first;  // window index
    int last;   // window index, inclusive
    int length() const { return last - first + 1; }
};

// Runs in order; a gap of up to maxGapWindows quiet windows does not end a run.
std::vector<LoudRun> loudRuns(const std::vector<double>& envelope, double threshold,
                              int maxGapWindows);

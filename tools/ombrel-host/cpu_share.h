// How much processor time the host takes: the CPU time of the whole process (every thread,
// the library's capture, playback and receive threads included) against the wall time it ran.
#pragma once

#include <string>

// User plus kernel time this process has used so far, in seconds; 0 if Windows cannot say.
double processCpuSeconds();

// "1.23 s over 60.0 s (2.1 %)". One core kept busy is 100 %, so the share can pass 100 %.
std::string describeCpuShare(double cpuSeconds, double wallSeconds);

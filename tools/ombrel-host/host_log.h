// The host's console output: one line per event, stamped with the seconds since the host
// started, whole lines only even when the capture and receive threads print at once.
#pragma once

#if defined(__GNUC__)
#define HOST_LOG_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define HOST_LOG_FORMAT
#endif

void hostLog(const char* format, ...) HOST_LOG_FORMAT;

// Seconds since the host started, the clock of the log and of the talk schedule.
double hostSeconds();

// The wall clock as seconds since 1970, shared with other processes on the machine.
double unixSeconds();

#include "host_log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();
std::mutex outputLock;

}  // namespace

double hostSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
}

double unixSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void hostLog(const char* format, ...) {
    std::lock_guard<std::mutex> hold(outputLock);
    std::printf("%8.3f  ", hostSeconds());
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
    // Flushed at once: a log redirected to a file is read while the host runs.
    std::fflush(stdout);
}

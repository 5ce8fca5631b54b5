/*
 * Forms printf-style paths into fixed texts and reports when they were cut.
 */
#include "path_text.h"

#include <cstdarg>
#include <cstdio>

bool FormatPath(PathText& path, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(path, kPathSize, format, args);
    va_end(args);
    // vsnprintf gives the whole length wanted: 255 fits beside the terminator, but 256 does not.
    return length >= 0 && static_cast<std::size_t>(length) < kPathSize;
}

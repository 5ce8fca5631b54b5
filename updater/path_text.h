// The fixed-size texts that paths are formed into.
#pragma once

#include <cstddef>

constexpr std::size_t kPathSize = 256;
using PathText = char[kPathSize];

// Forms a path into a 256-character text. Returns false when the whole path does not fit; the
// text then holds as much of it as fits, for messages only.
bool FormatPath(PathText& path, const char* format, ...) __attribute__((format(printf, 2, 3)));

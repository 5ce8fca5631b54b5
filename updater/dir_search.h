// One folder read with a directory search.
#pragma once

#include <windows.h>

#include <functional>

// Calls visit for each entry that the search for pattern returns, in the order it returns them.
// Entries whose names begin with "." are left out: the folder's own "." and ".." entries and the
// files and folders that are hidden by that convention. Returns false when the search cannot be
// started.
bool ForEachEntry(const char* pattern, const std::function<void(const WIN32_FIND_DATAA&)>& visit);

inline bool IsFolder(const WIN32_FIND_DATAA& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

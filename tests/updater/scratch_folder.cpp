/*
 * Builds and inspects scratch installation folders with Win32 calls. The constructor claims a
 * fresh numbered folder under the current directory, and every later access goes through LongPath,
 * whose "\\?\" prefix lets paths run past MAX_PATH. ForEach drives the recursive helpers that
 * delete a whole tree or list its files. Failures go to googletest through ADD_FAILURE instead of
 * being thrown, so a case keeps running and its later checks show what happened. HeldFile keeps
 * one handle open until Release or its destructor.
 */
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

namespace {

// Maps each char to one wchar_t of the same value, which keeps ASCII names as they are.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Keeps the low byte of each wchar_t, so only ASCII names survive a round trip through Wide.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow += static_cast<char>(c);
    return narrow;
}

// Calls visit(name, isFolder) for every entry of a folder but "." and "..".
template <typename Visit>
void ForEach(const std::wstring& folder, Visit visit) {
    WIN32_FIND_DATAW entry;
    // The pattern folder\* matches every entry, including "." and "..", which the loop skips.
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    // A missing or unreadable folder gives no visits instead of an error.
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") {
            visit(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// Deletes depth-first, contents before the folder, because RemoveDirectoryW removes only empty
// folders.
void RemoveTree(const std::wstring& folder) {
    ForEach(folder, [&](const std::wstring& name, bool isFolder) {
        std::wstring path = folder + L"\\" + name;
        if (isFolder) {
            RemoveTree(path);
        } else {
            // Clearing the attributes first lets DeleteFileW remove files marked read-only, such
            // as those from MakeReadOnly.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    });
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& name) {
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    std::string base = std::string(current) + "\\scratch";
    // The result is not checked, so a scratch folder left by an earlier run is reused.
    CreateDirectoryA(base.c_str(), nullptr);
    // Creating the folder is what claims a number, so runs at the same time never share one.
    for (int number = 1;; ++number) {
        // For example, name "UpdaterInstall.X" tries ...\scratch\UpdaterInstall.X.1, then .2 if
        // that exists.
        path_ = base + "\\" + name + "." + std::to_string(number);
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
        // Any error other than an existing folder ends the search, with path_ naming a folder that
        // was not created.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot create " << path_;
            return;
        }
    }
}

// An empty relative path makes LongPath use path_ itself, so the scratch folder goes along with
// its contents.
void ScratchFolder::Remove() const { RemoveTree(LongPath("")); }

// OPEN_EXISTING means the file must already be there; share sets what others may still do, so
// FILE_SHARE_DELETE allows deleting but neither reading nor writing.
HeldFile::HeldFile(const ScratchFolder& folder, const std::string& relative, DWORD share)
    : file_(CreateFileA(folder.PathOf(relative).c_str(), GENERIC_READ, share, nullptr,
                        OPEN_EXISTING, 0, nullptr)) {
    if (file_ == INVALID_HANDLE_VALUE) ADD_FAILURE() << "cannot hold " << relative;
}

void HeldFile::Release() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    // Resetting the handle makes a second Release, such as the destructor's after an explicit
    // call, do nothing.
    file_ = INVALID_HANDLE_VALUE;
}

std::wstring ScratchFolder::LongPath(const std::string& relative) const {
    return L"\\\\?\\" + Wide(relative.empty() ? path_ : PathOf(relative));
}

void ScratchFolder::MakeFolder(const std::string& relative) const {
    // Creates parents first by recursing on the part before the last backslash: "update\A\B"
    // creates "update", then "update\A", then itself.
    size_t slash = relative.find_last_of('\\');
    if (slash != std::string::npos) MakeFolder(relative.substr(0, slash));
    CreateDirectoryW(LongPath(relative).c_str(), nullptr);
}

void ScratchFolder::Put(const std::string& relative, const std::string& content) const {
    size_t slash = relative.find_last_of('\\');
    if (slash != std::string::npos) MakeFolder(relative.substr(0, slash));
    // CREATE_ALWAYS truncates an existing file before writing.
    HANDLE file = CreateFileW(LongPath(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot write " << relative;
        return;
    }
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

void ScratchFolder::MakeReadOnly(const std::string& relative) const {
    // Replaces all attributes with read-only instead of adding the flag.
    SetFileAttributesW(LongPath(relative).c_str(), FILE_ATTRIBUTE_READONLY);
}

void ScratchFolder::CopyIn(const std::string& from, const std::string& relative) const {
    // FALSE lets the copy overwrite an existing target; only the target gets the long-path prefix.
    if (!CopyFileW(Wide(from).c_str(), LongPath(relative).c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy " << from;
    }
}

bool ScratchFolder::Exists(const std::string& relative) const {
    return GetFileAttributesW(LongPath(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ScratchFolder::IsFolder(const std::string& relative) const {
    DWORD attributes = GetFileAttributesW(LongPath(relative).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ScratchFolder::Read(const std::string& relative) const {
    HANDLE file = CreateFileW(LongPath(relative).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // An unopenable file reads as "<missing>", so a comparison fails visibly instead of matching
    // empty content.
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    // At end of file ReadFile succeeds with got 0, which ends the loop; an error ends it too.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        content.append(buffer, got);
    }
    CloseHandle(file);
    return content;
}

std::vector<std::string> ScratchFolder::Files(const std::string& relative) const {
    std::vector<std::string> files;
    ForEach(LongPath(relative), [&](const std::wstring& name, bool isFolder) {
        // Paths stay relative to the scratch folder, e.g. "update" and "x" give "update\x", which
        // also serves as the argument of the recursive call.
        std::string path = relative.empty() ? Narrow(name) : relative + "\\" + Narrow(name);
        if (isFolder) {
            std::vector<std::string> inner = Files(path);
            files.insert(files.end(), inner.begin(), inner.end());
        } else {
            files.push_back(path);
        }
    });
    // Sorting makes the result independent of the order the folder search returns entries.
    std::sort(files.begin(), files.end());
    return files;
}

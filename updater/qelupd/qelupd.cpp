/*
 * Implements the update library by keeping each handle's log lines in memory and appending them as
 * one block at qelTermUpdate. qelInitUpdate opens a session under a new nonzero handle,
 * qelSetLocation adds lines to it, and qelTermUpdate removes it and writes the block. A mutex
 * guards the session map and the handle counter. The file write happens after the lock is
 * released, so other calls never wait on the disk.
 */
#include "qelupd.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <string>

namespace {

// The log lines of each open handle, waiting for qelTermUpdate.
std::mutex sessionsLock;
std::map<QelHandle, std::string> sessions;
QelHandle lastHandle = 0;

// "qelupd.log" beside this DLL; empty when the folder cannot be found.
std::string LogPath() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(&LogPath), &self)) {
        return {};
    }
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(self, path, sizeof path);
    // A length equal to the buffer size means the file name was cut.
    if (length == 0 || length >= sizeof path) return {};
    std::string folder(path, length);
    size_t slash = folder.find_last_of('\\');
    if (slash == std::string::npos) return {};
    return folder.substr(0, slash + 1) + "qelupd.log";
}

bool AppendToLog(const std::string& block) {
    std::string path = LogPath();
    if (path.empty()) return false;
    // OPEN_ALWAYS creates the log on first use, and FILE_APPEND_DATA puts each block after the
    // earlier ones.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
              written == block.size();
    CloseHandle(file);
    return ok;
}

}  // namespace

QelHandle qelInitUpdate(const UpdateInitRecord* record) {
    if (!record || !record->updateDir) return 0;
    std::string line = std::string("init\t") + record->updateDir + "\t" +
                       (record->title ? record->title : "") + "\r\n";
    std::lock_guard<std::mutex> hold(sessionsLock);
    // After 4294967295 the counter wraps to 0, which means no handle, so it moves on to 1.
    if (++lastHandle == 0) ++lastHandle;
    sessions[lastHandle] = line;
    return lastHandle;
}

int qelSetLocation(QelHandle handle, const char* name, const char* path) {
    if (!name || !path) return 0;
    std::lock_guard<std::mutex> hold(sessionsLock);
    auto session = sessions.find(handle);
    if (session == sessions.end()) return 0;
    session->second += std::string("set\t") + name + "\t" + path + "\r\n";
    return 1;
}

int qelTermUpdate(QelHandle handle) {
    std::string block;
    {
        std::lock_guard<std::mutex> hold(sessionsLock);
        auto session = sessions.find(handle);
        if (session == sessions.end()) return 0;
        block = session->second + "term\r\n";
        sessions.erase(session);
    }
    return AppendToLog(block) ? 1 : 0;
}

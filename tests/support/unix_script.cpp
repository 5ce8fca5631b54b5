/*
 * Runs shell scripts under Wine's /bin/sh and learns that they have ended through files in a
 * scratch folder owned by the process. The constructor writes a wrapper that sends the script's
 * output to one file and its exit status to another, with each path converted by Wine's Unix path
 * lookup, and then starts it. wait polls for the status file and keeps the number it reads, and
 * the destructor waits with a bound. The scratch folder is a function-static object whose
 * destructor empties and removes it at process exit.
 */
#include "unix_script.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace {
constexpr unsigned kPollMs = 20;
constexpr unsigned kDestructorWaitMs = 60000;

// The process's scratch folder, emptied and removed when the process ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        char base[MAX_PATH];
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        // GetTempFileNameA creates an empty file under a unique name; deleting that file frees the
        // name for the folder.
        GetTempFileNameA(base, "pts", 0, folder);
        DeleteFileA(folder);
        CreateDirectoryA(folder, nullptr);
        path_ = std::string(folder) + "\\";
    }
    ~ScratchFolder() {
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((path_ + "*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // DeleteFileA fails on the . and .. entries and on any subfolder, and a subfolder
                // left behind keeps RemoveDirectoryA from removing the folder.
                DeleteFileA((path_ + entry.cFileName).c_str());
            } while (FindNextFileA(search, &entry));
            FindClose(search);
        }
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::string nextScriptName() {
    static std::atomic<int> count{0};
    return "script" + std::to_string(++count);
}

bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string quoted(const std::string& unixPath) { return "'" + unixPath + "'"; }
}  // namespace

std::string scratchPath(const std::string& fileName) {
    static ScratchFolder folder;
    return folder.path() + fileName;
}

std::string unixPathOf(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(const WCHAR*);
    // Looked up only once; when kernel32 has no such export, every call returns an empty string.
    static auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) return "";
    WCHAR wide[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH) == 0) return "";
    char* unixPath = toUnix(wide);
    if (unixPath == nullptr) return "";
    std::string result(unixPath);
    // The lookup returns its string on the process heap, so it is freed here once it has been
    // copied.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

bool waitForFileSize(const std::string& windowsPath, unsigned long minBytes, unsigned timeoutMs) {
    for (unsigned waited = 0;; waited += kPollMs) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        // A nonzero high word means at least 2^32 bytes, which is more than any 32-bit minBytes; a
        // minBytes of 0 waits for a single byte.
        if (GetFileAttributesExA(windowsPath.c_str(), GetFileExInfoStandard, &data) &&
            (data.nFileSizeHigh != 0 || data.nFileSizeLow > minBytes))
            return true;
        // A zero timeout still checks once, and time is counted in sleeps rather than measured.
        if (waited >= timeoutMs) return false;
        Sleep(kPollMs);
    }
}

UnixScript::UnixScript(const std::string& script) {
    const std::string name = nextScriptName();
    const std::string scriptPath = scratchPath(name + ".sh");
    statusPath_ = scratchPath(name + ".status");
    outputPath_ = scratchPath(name + ".out");
    // The status file appears complete or not at all: it is written aside and renamed.
    const std::string status = quoted(unixPathOf(statusPath_));
    {
        std::ofstream file(scriptPath, std::ios::binary);
        // The script runs in a subshell with its input from /dev/null, so $? afterwards is the
        // subshell's exit status.
        file << "(\n"
             << script << "\n) </dev/null >" << quoted(unixPathOf(outputPath_)) << " 2>&1\n"
             << "echo $? >" << status << ".part\n"
             << "mv " << status << ".part " << status << "\n";
        // On a write failure started_ stays false, so wait returns -1 at once.
        if (!file) return;
    }
    std::string commandLine = "/bin/sh \"" + unixPathOf(scriptPath) + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    started_ = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process) != FALSE;
    // A Unix program gets no process handle; close them should Wine ever give one.
    if (started_ && process.hProcess != nullptr) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

UnixScript::~UnixScript() { wait(kDestructorWaitMs); }

int UnixScript::wait(unsigned timeoutMs) {
    if (!started_ || status_ >= 0) return status_;
    for (unsigned waited = 0; !fileExists(statusPath_); waited += kPollMs) {
        if (waited >= timeoutMs) return -1;
        Sleep(kPollMs);
    }
    std::ifstream file(statusPath_);
    int status = -1;
    // If the status cannot be read it stays -1, so later calls read the file again.
    file >> status;
    status_ = status;
    return status_;
}

std::string UnixScript::output() const {
    std::ifstream file(outputPath_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int runUnixScript(const std::string& script, unsigned timeoutMs) {
    UnixScript running(script);
    return running.wait(timeoutMs);
}

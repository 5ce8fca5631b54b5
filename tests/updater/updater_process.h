// One run of the real Updater.exe: started from an installation folder with that folder as its
// current directory, driven and read through window messages, killed if it outlives the case.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class UpdaterProcess {
  public:
    explicit UpdaterProcess(const std::string& installFolder);
    UpdaterProcess(const UpdaterProcess&) = delete;
    UpdaterProcess& operator=(const UpdaterProcess&) = delete;
    ~UpdaterProcess();

    bool Started() const { return process_.hProcess != nullptr; }
    // The top-level window of the process with this caption, waited for; nullptr on time-out.
    HWND WaitForWindow(const char* caption, DWORD timeoutMs = 10000) const;
    HWND Dialog() const { return dialog_; }
    // Waits until the worker has finished, which it shows by enabling OK.
    bool WaitUntilDone(DWORD timeoutMs = 30000) const;
    bool OkEnabled() const;

    std::vector<std::string> ListLines() const;
    std::string ControlText(int id) const;

    // Ends with the exit status, or false on time-out.
    bool WaitForExit(DWORD timeoutMs, DWORD* status) const;

  private:
    PROCESS_INFORMATION process_{};
    HWND dialog_ = nullptr;
};

// Polls check every few milliseconds until it holds or the time is up.
template <typename Check>
bool PollUntil(DWORD timeoutMs, Check check) {
    DWORD start = GetTickCount();
    while (!check()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(10);
    }
    return true;
}

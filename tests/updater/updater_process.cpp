/*
 * Starts Updater.exe from the installation folder and finds its dialog by enumerating top-level
 * windows for one that the process owns and that has the given caption. Every read of the dialog
 * goes through SendMessageTimeout with a five-second limit and abort-if-hung, so a stuck updater
 * gives a zero result instead of blocking the test. The destructor ends a process that is still
 * running.
 */
#include "updater_process.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kReplyTimeoutMs = 5000;

struct WindowQuery {
    DWORD processId;
    const char* caption;
    // Stays nullptr until MatchWindow finds a window matching both the process id and the caption.
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* query = reinterpret_cast<WindowQuery*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    // Captions are read into 64 bytes, so a caption longer than 63 characters never matches.
    if (owner != query->processId || std::string(caption) != query->caption) return TRUE;
    query->found = window;
    // Returning FALSE stops the enumeration at the first match.
    return FALSE;
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kReplyTimeoutMs,
                        &result);
    // On a time-out or hang the result stays 0, so LB_GETCOUNT, for example, reads as an empty
    // list.
    return static_cast<LRESULT>(result);
}

LRESULT AskWide(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kReplyTimeoutMs,
                        &result);
    return static_cast<LRESULT>(result);
}

}  // namespace

UpdaterProcess::UpdaterProcess(const std::string& installFolder) {
    std::string program = installFolder + "\\Updater.exe";
    // The quotes keep a path with spaces as one argument; data() gives the writable buffer
    // CreateProcessA needs.
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        installFolder.c_str(), &startup, &process_)) {
        ADD_FAILURE() << "cannot start " << program << ", error " << GetLastError();
        // Zeroing makes Started() false, so waits and the destructor do nothing.
        process_ = PROCESS_INFORMATION{};
        return;
    }
    dialog_ = WaitForWindow("Updater");
    DWORD status = STILL_ACTIVE;
    // The status only feeds the failure message: STILL_ACTIVE means the process runs but showed no
    // dialog.
    GetExitCodeProcess(process_.hProcess, &status);
    EXPECT_NE(dialog_, nullptr) << "the Updater dialog did not appear; process status " << status;
}

UpdaterProcess::~UpdaterProcess() {
    if (!Started()) return;
    // A zero wait just checks whether it still runs; exit code 99 marks a killed run.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

HWND UpdaterProcess::WaitForWindow(const char* caption, DWORD timeoutMs) const {
    WindowQuery query{process_.dwProcessId, caption, nullptr};
    if (!Started()) return nullptr;
    PollUntil(timeoutMs, [&] {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
        return query.found != nullptr;
    });
    return query.found;
}

bool UpdaterProcess::OkEnabled() const {
    HWND ok = GetDlgItem(dialog_, IDOK);
    return ok && IsWindowEnabled(ok);
}

bool UpdaterProcess::WaitUntilDone(DWORD timeoutMs) const {
    return dialog_ && PollUntil(timeoutMs, [&] { return OkEnabled(); });
}

std::vector<std::string> UpdaterProcess::ListLines() const {
    HWND list = GetDlgItem(dialog_, 1000);
    std::vector<std::string> lines;
    auto count = Ask(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Wide: Wine's ANSI conversion of this message to another process breaks.
        auto length = AskWide(list, LB_GETTEXTLEN, i, 0);
        // LB_ERR is negative, so a failed query stops the reading.
        if (length < 0) break;
        // The extra character holds the terminator; resizing to the length LB_GETTEXT returns
        // drops it.
        std::wstring line(static_cast<size_t>(length) + 1, L'\0');
        line.resize(AskWide(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data())));
        lines.emplace_back(line.begin(), line.end());
    }
    return lines;
}

std::string UpdaterProcess::ControlText(int id) const {
    char text[512] = "";
    // The buffer size caps the text at 511 characters; on a time-out the text stays empty.
    Ask(GetDlgItem(dialog_, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

bool UpdaterProcess::WaitForExit(DWORD timeoutMs, DWORD* status) const {
    if (!Started() || WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        return false;
    }
    GetExitCodeProcess(process_.hProcess, status);
    return true;
}

/*
 * Drives the configuration wizard by running Parlo_Configure on its own thread and finding its
 * windows among that thread's windows. The windows are found by caption and are then worked with
 * posted and sent messages. Waits are polls of 20 ms that give up on a timeout or once the wizard
 * has ended. The destructor cancels a wizard that is still open and joins the thread, so a session
 * never outlives its wizard.
 */
#include "wizard_driver.h"

#include <vector>

#include "unix_script.h"

namespace {

constexpr unsigned kPollMs = 20;
constexpr unsigned kScreenshotTimeoutMs = 30000;
constexpr const char* kFrameCaption = "Configure Ombrel";

struct WindowSearch {
    const char* caption;
    HWND found;
};

// Takes the first window whose caption equals the one searched for exactly, and returning FALSE
// stops the enumeration there.
BOOL CALLBACK matchCaption(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    if (WizardSession::textOf(window) != search->caption) return TRUE;
    search->found = window;
    return FALSE;
}

struct TextSearch {
    const std::string* prefix;
    bool found;
};

BOOL CALLBACK matchText(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<TextSearch*>(context);
    // rfind at position 0 only tests whether the text starts with the prefix.
    if (WizardSession::textOf(window).rfind(*search->prefix, 0) != 0) return TRUE;
    search->found = true;
    return FALSE;
}

}  // namespace

WizardSession::WizardSession(Pipeline* pipeline) {
    // The thread id is stored before Parlo_Configure runs, because waitForWindow cannot search
    // until it is nonzero. The end code and the last error are written before ended_ is set.
    thread_ = std::thread([this, pipeline] {
        threadId_ = GetCurrentThreadId();
        endCode_ = Parlo_Configure(pipeline, nullptr);
        lastError_ = Parlo_GetLastError();
        ended_ = true;
    });
    frame_ = waitForWindow(kFrameCaption, kWizardWaitMs);
    // The frame has its caption before it has its first page; it shows once both are there.
    for (unsigned waited = 0; frame_ != nullptr && !IsWindowVisible(frame_); waited += kPollMs) {
        // If the wizard ends or the wait runs out before the frame shows, frame_ is cleared so
        // tests can see the failure.
        if (waited >= kWizardWaitMs || ended_) {
            frame_ = nullptr;
            break;
        }
        Sleep(kPollMs);
    }
}

WizardSession::~WizardSession() {
    // Cancels only a wizard that is still running and whose frame was found.
    if (!ended_ && frame_ != nullptr) {
        // A message box of a failed test may still be up; close it before cancelling.
        HWND box = waitForWindow("Ombrel", 0);
        if (box != nullptr) PostMessageA(box, WM_COMMAND, IDNO, 0);
        PostMessageA(frameButton(IDCANCEL), BM_CLICK, 0, 0);
    }
    // Blocks until Parlo_Configure returns; if the cancel did not end the wizard, this waits for
    // it.
    thread_.join();
}

HWND WizardSession::page() const {
    // The page is a dialog-class child window inside control 1055 of the frame.
    return FindWindowExA(GetDlgItem(frame_, 1055), nullptr, "#32770", nullptr);
}

void WizardSession::nextTimes(int count) {
    for (int i = 0; i < count; ++i) next();
}

int WizardSession::waitForEnd(unsigned timeoutMs) {
    for (unsigned waited = 0; !ended_; waited += kPollMs) {
        // -2 marks a timeout, as opposed to the wizard's own end code.
        if (waited >= timeoutMs) return -2;
        Sleep(kPollMs);
    }
    return endCode_;
}

bool WizardSession::pageShows(const std::string& prefix) const {
    TextSearch search = {&prefix, false};
    EnumChildWindows(page(), matchText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WizardSession::waitForWindow(const char* caption, unsigned timeoutMs) const {
    // Searches at least once even with a timeout of 0, and returns null as soon as the wizard has
    // ended.
    for (unsigned waited = 0;; waited += kPollMs) {
        DWORD thread = threadId_;
        if (thread != 0) {
            WindowSearch search = {caption, nullptr};
            EnumThreadWindows(thread, matchCaption, reinterpret_cast<LPARAM>(&search));
            if (search.found != nullptr) return search.found;
        }
        if (waited >= timeoutMs || ended_) return nullptr;
        Sleep(kPollMs);
    }
}

bool WizardSession::screenshot(const std::string& name) const {
    char folder[MAX_PATH];
    GetCurrentDirectoryA(sizeof folder, folder);
    std::string screens = std::string(folder) + "\\screens";
    CreateDirectoryA(screens.c_str(), nullptr);
    std::string path = screens + "\\" + name + ".png";
    // Deleting the old file first means the existence check afterwards proves a new capture was
    // taken.
    DeleteFileA(path.c_str());
    UpdateWindow(frame_);
    Sleep(200);  // let the X server show what was drawn
    // ImageMagick's import with "-window root" captures the whole screen, not only the frame.
    runUnixScript("import -window root '" + unixPathOf(path) + "'", kScreenshotTimeoutMs);
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> WizardSession::entries(HWND comboBox) {
    std::vector<std::string> result;
    LRESULT count = SendMessageA(comboBox, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXTLEN excludes the terminator, so the buffer gets one extra byte.
        std::string text(static_cast<size_t>(SendMessageA(comboBox, CB_GETLBTEXTLEN, i, 0)), '\0');
        std::vector<char> buffer(text.size() + 1);
        SendMessageA(comboBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
        result.emplace_back(buffer.data());
    }
    return result;
}

std::string WizardSession::textOf(HWND window) {
    WCHAR wide[1024] = {};
    // InternalGetWindowText reads the text without sending the window a message, and the result is
    // converted to the ANSI code page.
    InternalGetWindowText(window, wide, 1024);
    char narrow[2048] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

std::string WizardSession::editText(HWND edit) {
    char text[256] = "";
    // Text longer than 255 characters is cut off.
    GetWindowTextA(edit, text, sizeof text);
    return text;
}

// Drives the configuration wizard as a user would: Parlo_Configure runs on a thread of its own,
// as on a host's thread, and the test clicks, picks and types with window messages.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "parlo.h"

// Generous: a page switch may restart the pipeline, a mike test takes about ten seconds.
constexpr unsigned kWizardWaitMs = 20000;

class WizardSession {
  public:
    // Opens the wizard on the pipeline (NULL: the library makes a temporary one) and waits for
    // its first page.
    explicit WizardSession(Pipeline* pipeline);
    // Cancels a wizard that is still open, so a failing test never leaves it behind.
    ~WizardSession();
    WizardSession(const WizardSession&) = delete;
    WizardSession& operator=(const WizardSession&) = delete;

    bool opened() const { return frame_ != nullptr; }
    HWND frame() const { return frame_; }
    HWND page() const;
    HWND pageControl(int id) const { return GetDlgItem(page(), id); }

    void next() { click(frameButton(kNext)); }
    void back() { click(frameButton(kBack)); }
    void cancel() { click(frameButton(IDCANCEL)); }
    void nextTimes(int count);
    bool nextEnabled() const { return IsWindowEnabled(frameButton(kNext)) != FALSE; }
    bool backEnabled() const { return IsWindowEnabled(frameButton(kBack)) != FALSE; }
    std::string nextText() const { return textOf(frameButton(kNext)); }

    // Waits for the wizard to end; the end code and the last error right after it, or -2 when
    // it did not end in time.
    int waitForEnd(unsigned timeoutMs = kWizardWaitMs);
    int lastErrorAtEnd() const { return lastError_; }

    // Whether a static text of the current page begins with the prefix.
    bool pageShows(const std::string& prefix) const;

    // A top-level window of the wizard's thread with this caption (a message box), or NULL.
    HWND waitForWindow(const char* caption, unsigned timeoutMs) const;

    // Takes a picture of the screen into the build folder's "screens" folder; true when made.
    bool screenshot(const std::string& name) const;

    static void click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }
    // For buttons whose handler runs long: the test goes on while it runs.
    static void clickLater(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }
    static void choose(HWND comboBox, int entry) {
        SendMessageA(comboBox, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    }
    static void type(HWND edit, const std::string& text) {
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    static void pressKey(HWND control, int virtualKey) {
        SendMessageA(control, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 0);
        SendMessageA(control, WM_KEYUP, static_cast<WPARAM>(virtualKey), 0);
    }
    static bool checked(HWND button) {
        return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    static int selection(HWND comboBox) {
        return static_cast<int>(SendMessageA(comboBox, CB_GETCURSEL, 0, 0));
    }
    // The entries of a combo box, in list order.
    static std::vector<std::string> entries(HWND comboBox);
    // Read without a message, so it works while the wizard's thread is busy.
    static std::string textOf(HWND window);
    // An edit box keeps its text itself: it has to be asked.
    static std::string editText(HWND edit);

  private:
    static constexpr int kBack = 1070;
    static constexpr int kNext = 1071;
    HWND frameButton(int id) const { return GetDlgItem(frame_, id); }

    std::thread thread_;
    std::atomic<DWORD> threadId_{0};
    std::atomic<bool> ended_{false};
    int endCode_ = -2;
    int lastError_ = -1;
    HWND frame_ = nullptr;
};

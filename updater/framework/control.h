// A control of a dialog, reached through its window handle once data exchange has bound it.
#pragma once

#include <windows.h>

namespace fw {

class Control {
  public:
    HWND Handle() const { return window_; }
    void Attach(HWND window) { window_ = window; }

    // Safe from any thread: the window's own thread carries the change out.
    void SetText(const char* text) const { SetWindowTextA(window_, text); }
    void Enable(bool enable) const { EnableWindow(window_, enable ? TRUE : FALSE); }
    bool IsEnabled() const { return IsWindowEnabled(window_) != FALSE; }

  private:
    HWND window_ = nullptr;
};

class ListBox : public Control {
  public:
    // Returns the new line's index, or a negative value when the line could not be added.
    int AddString(const char* text) const;
    // Makes the line the current one, scrolled into view.
    void SetCurSel(int index) const;
};

}  // namespace fw

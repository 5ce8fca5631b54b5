// A modal dialog from a resource template. Derived dialogs override the handlers they need;
// every message a handler leaves alone gets the system's default dialog handling.
#pragma once

#include <windows.h>

#include "data_exchange.h"

namespace fw {

class ModalDialog {
  public:
    explicit ModalDialog(int templateId, HWND parent = nullptr);
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;
    virtual ~ModalDialog() = default;

    // Shows the dialog and returns the result it was ended with (IDOK, IDCANCEL), or -1 when it
    // could not be created.
    INT_PTR DoModal();
    HWND Handle() const { return window_; }

  protected:
    virtual void DoDataExchange(const DataExchange& dx);
    // The base binds the controls; the result tells the system to give the default focus.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Return false to let the system handle the command.
    virtual bool OnSysCommand(WPARAM command);
    // Return false to let the system paint.
    virtual bool OnPaint();
    // The icon shown while the minimized window is dragged; nullptr for the default.
    virtual HICON OnQueryDragIcon();

    void EndDialog(INT_PTR result);

  private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam);

    int templateId_;
    HWND parent_;
    HWND window_ = nullptr;
};

}  // namespace fw

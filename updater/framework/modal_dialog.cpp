/*
 * Runs a modal dialog from a resource template and routes its messages to the virtual handlers.
 * DoModal passes the object's pointer as the creation parameter. DialogProc stores that pointer in
 * the window's user data at WM_INITDIALOG and finds the object there for every later message. A
 * FALSE result from the procedure leaves a message to the system's default dialog handling.
 */
#include "modal_dialog.h"

#include "module.h"

namespace fw {

ModalDialog::ModalDialog(int templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

INT_PTR ModalDialog::DoModal() {
    return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(templateId_), parent_, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void ModalDialog::DoDataExchange(const DataExchange&) {}

BOOL ModalDialog::OnInitDialog() {
    DoDataExchange(DataExchange(window_));
    return TRUE;
}

// Ending the dialog makes DoModal return IDOK.
void ModalDialog::OnOK() { EndDialog(IDOK); }

void ModalDialog::OnCancel() { EndDialog(IDCANCEL); }

bool ModalDialog::OnSysCommand(WPARAM) { return false; }

bool ModalDialog::OnPaint() { return false; }

HICON ModalDialog::OnQueryDragIcon() { return nullptr; }

void ModalDialog::EndDialog(INT_PTR result) { ::EndDialog(window_, result); }

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<ModalDialog*>(lParam);
        // Stored before OnInitDialog runs, so messages sent during initialization already reach
        // this object.
        SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
        dialog->window_ = window;
        return dialog->OnInitDialog();
    }
    // Messages that come before WM_INITDIALOG (WM_SETFONT) find no dialog yet.
    auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return dialog ? dialog->Dispatch(message, wParam) : FALSE;
}

INT_PTR ModalDialog::Dispatch(UINT message, WPARAM wParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                OnOK();
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                OnCancel();
                return TRUE;
            }
            // Other commands, such as control notifications, get the default handling.
            return FALSE;
        case WM_SYSCOMMAND:
            return OnSysCommand(wParam) ? TRUE : FALSE;
        case WM_PAINT:
            return OnPaint() ? TRUE : FALSE;
        case WM_QUERYDRAGICON:
            // One of the messages whose result a dialog procedure returns directly.
            return reinterpret_cast<INT_PTR>(OnQueryDragIcon());
        default:
            return FALSE;
    }
}

}  // namespace fw

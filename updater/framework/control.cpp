/*
 * Sends list box messages to the bound control's window and returns the reply where it matters.
 */
#include "control.h"

namespace fw {

int ListBox::AddString(const char* text) const {
    return static_cast<int>(
        SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

void ListBox::SetCurSel(int index) const {
    SendMessageA(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace fw

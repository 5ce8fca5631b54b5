// The welcome page only shows its picture and text.
#include "wizard_pages.h"

INT_PTR CALLBACK welcomePage(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Full or half duplex, preset from what the mike test found.
#include "settings_store.h"
#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

INT_PTR CALLBACK duplexPage(HWND page, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            CheckRadioButton(
                page, IDC_DUPLEX_FULL, IDC_DUPLEX_HALF,
                storedDword(kSettingRecvOnly, 1) != 0 ? IDC_DUPLEX_HALF : IDC_DUPLEX_FULL);
            return TRUE;
        case kPageCommitMessage:
            // Stores 1 for half and 0 for full, replacing whatever the mike test wrote.
            SettingsStore::writeDword(kSettingRecvOnly, isChecked(page, IDC_DUPLEX_HALF) ? 1 : 0);
            return TRUE;
        default:
            return FALSE;
    }
}

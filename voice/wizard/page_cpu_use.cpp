// The codec's low-CPU mode, switched at once when the page is left.
#include "low_mips.h"
#include "settings_store.h"
#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

INT_PTR CALLBACK cpuUsePage(HWND page, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // A missing setting reads as 0, so the box starts unchecked; any non-zero value checks
            // it.
            CheckDlgButton(page, IDC_CPU_LESS,
                           storedDword(kSettingLowMips, 0) != 0 ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        case kPageCommitMessage: {
            uint32_t lessCpu = isChecked(page, IDC_CPU_LESS) ? 1 : 0;
            // Applied to the codec at once, then stored for later pipelines. The checkbox always
            // gives exactly 0 or 1.
            set_low_mips(static_cast<int>(lessCpu));
            SettingsStore::writeDword(kSettingLowMips, lessCpu);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

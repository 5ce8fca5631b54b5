// The name others see; at most 31 characters, "Unknown" when left empty.
#include "settings_store.h"
#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

namespace {
// Room for 31 characters and a terminator; GetDlgItemTextA cuts longer edit text to fit.
constexpr uint32_t kCallsignBytes = 32;
constexpr const char* kNoCallsign = "Unknown";
}  // namespace

INT_PTR CALLBACK callsignPage(HWND page, UINT message, WPARAM, LPARAM) {
    char callsign[kCallsignBytes] = "";
    switch (message) {
        case WM_INITDIALOG:
            // Shows "Unknown" when readString reports failure, so the box starts with a name.
            SetDlgItemTextA(page, IDC_CALLSIGN,
                            SettingsStore::readString(kSettingCallsign, callsign, sizeof callsign)
                                ? callsign
                                : kNoCallsign);
            return TRUE;
        case kPageCommitMessage:
            GetDlgItemTextA(page, IDC_CALLSIGN, callsign, sizeof callsign);
            // An emptied box is stored as "Unknown" rather than as an empty string.
            SettingsStore::writeString(kSettingCallsign,
                                       callsign[0] != '\0' ? callsign : kNoCallsign);
            return TRUE;
        default:
            return FALSE;
    }
}

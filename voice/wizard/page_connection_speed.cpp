// The connection speed, stored as a code for the host.
#include "connection_speeds.h"
#include "settings_store.h"
#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

INT_PTR CALLBACK connectionSpeedPage(HWND page, UINT message, WPARAM, LPARAM) {
    // Looked up on every message, since the procedure keeps no state between calls.
    HWND list = GetDlgItem(page, IDC_CONNECTION_SPEED);
    switch (message) {
        case WM_INITDIALOG:
            SendMessageA(list, CB_RESETCONTENT, 0, 0);
            for (const ConnectionSpeed& speed : kConnectionSpeeds)
                SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(speed.listText));
            // The stored code is mapped to its list position. A code with no entry, such as 1,
            // selects entry 0.
            SendMessageA(list, CB_SETCURSEL,
                         connectionSpeedEntry(storedDword(kSettingConnect, kDefaultConnectSetting)),
                         0);
            return TRUE;
        case kPageCommitMessage: {
            LRESULT entry = SendMessageA(list, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL returns CB_ERR (-1) when nothing is selected. That value, and any index
            // past the table, stores the default code 2.
            bool listed = entry >= 0 && entry < kConnectionSpeedCount;
            SettingsStore::writeDword(
                kSettingConnect, listed ? kConnectionSpeeds[entry].stored : kDefaultConnectSetting);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Wave input or DirectSound capture. A changed method asks for a new mike test.
#include "settings_store.h"
#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

namespace {
// Wave input when no method has been stored, matching recordingSetUp's starting value.
constexpr uint32_t kDefaultWav = 1;
}  // namespace

INT_PTR CALLBACK recordingMethodPage(HWND page, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            CheckRadioButton(page, IDC_METHOD_WAV, IDC_METHOD_DIRECTSOUND,
                             storedDword(kSettingWav, kDefaultWav) != 0 ? IDC_METHOD_WAV
                                                                        : IDC_METHOD_DIRECTSOUND);
            return TRUE;
        case kPageCommitMessage: {
            uint32_t chosen = isChecked(page, IDC_METHOD_WAV) ? 1 : 0;
            // Writes only on a change, so leaving with the same method keeps the mike test state
            // as it was. Comparing against the default makes a first pick of wave input count as
            // unchanged.
            if (chosen != storedDword(kSettingWav, kDefaultWav)) {
                setMikeTestRequired(true);
                SettingsStore::writeDword(kSettingWav, chosen);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

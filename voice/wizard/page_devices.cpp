// Playback and recording devices, stored by name. Leaving the page with a changed device opens
// it at once by restarting the pipeline, and asks for a new mike test.
#include <cstring>
#include <string>

#include "dsound_pipeline.h"
#include "owned_device_lists.h"
#include "settings_store.h"
#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

namespace {

constexpr uint32_t kDeviceNameBytes = 260;

// Lists every entry in list order and selects the stored device: the first entry after the
// first one that carries its name, else the first entry.
template <typename Entry>
void showDevices(HWND page, int control, const Entry* entries, const char* setting) {
    char stored[kDeviceNameBytes] = "";
    SettingsStore::readString(setting, stored, sizeof stored);
    HWND list = GetDlgItem(page, control);
    int selected = 0;
    int index = 0;
    for (const Entry* entry = entries; entry != nullptr; entry = entry->next, ++index) {
        std::string name = deviceName(*entry);
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (selected == 0 && index > 0 && name == stored) selected = index;
    }
    SendMessageA(list, CB_SETCURSEL, selected, 0);
}

// Stores the list's choice when it differs from the stored name; true when it did.
bool storeChoice(HWND page, int control, const char* setting) {
    char chosen[kDeviceNameBytes] = "";
    GetDlgItemTextA(page, control, chosen, sizeof chosen);
    char stored[kDeviceNameBytes] = "";
    SettingsStore::readString(setting, stored, sizeof stored);
    if (std::strcmp(chosen, stored) == 0) return false;
    SettingsStore::writeString(setting, chosen);
    return true;
}

void load(HWND page) {
    uint32_t wav = storedDword(kSettingWav, 1);
    if (wav != 0) {
        showDevices(page, IDC_DEVICES_RECORD, ownedWaveInDevices().get(), kSettingRecordDevice);
    } else {
        showDevices(page, IDC_DEVICES_RECORD, ownedCaptureDevices().get(), kSettingRecordDevice);
    }
    showDevices(page, IDC_DEVICES_PLAYBACK, ownedOutputDevices().get(), kSettingPlaybackDevice);
}

void commit(HWND page) {
    bool playbackChanged = storeChoice(page, IDC_DEVICES_PLAYBACK, kSettingPlaybackDevice);
    bool recordChanged = storeChoice(page, IDC_DEVICES_RECORD, kSettingRecordDevice);
    if (!playbackChanged && !recordChanged) return;
    rememberedPipeline(page)->restart();
    setMikeTestRequired(true);
}

}  // namespace

INT_PTR CALLBACK devicesPage(HWND page, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            rememberPipeline(page, lParam);
            load(page);
            return TRUE;
        case kPageCommitMessage:
            commit(page);
            return TRUE;
        default:
            return FALSE;
    }
}

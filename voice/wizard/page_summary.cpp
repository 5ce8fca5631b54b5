// The summary: one line per setting, read from the store. Lines whose value is unknown keep
// their template text.
#include <cstring>
#include <string>

#include "connection_speeds.h"
#include "key_names.h"
#include "owned_device_lists.h"
#include "settings_store.h"
#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

namespace {

// The transmit key shown when none is stored; keyName gives "F12" for it.
constexpr uint32_t kDefaultKeyPtt = 123;  // F12

void showLine(HWND page, int line, const std::string& text) {
    SetDlgItemTextA(page, line, text.c_str());
}

void showChoice(HWND page, int line, bool on, const char* whenOn, const char* whenOff) {
    SetDlgItemTextA(page, line, on ? whenOn : whenOff);
}

// An absent GUID reads as all zeros, which is how the primary driver is listed.
const DeviceEntry* deviceOfStoredGuid(const DeviceEntry* devices, const char* setting) {
    // Zero-filled first, so a read that finds nothing leaves all zeros. It is compared over its
    // full size against each entry's GUID, and the first match wins.
    uint8_t guid[kSettingsBinarySize] = {};
    SettingsStore::readBinary(setting, guid);
    for (const DeviceEntry* entry = devices; entry != nullptr; entry = entry->next) {
        if (std::memcmp(&entry->guid, guid, sizeof guid) == 0) return entry;
    }
    return nullptr;
}

// Wave input finds the device by its stored id, and DirectSound by its stored GUID. An id or GUID
// that matches no listed device gives an empty name, and the caller then keeps the template line.
std::string recordingDevice(uint32_t wav) {
    if (wav != 0) {
        // A missing id reads as 0.
        uint32_t id = storedDword(kSettingRecordId, 0);
        OwnedWaveInList devices = ownedWaveInDevices();
        for (const WaveInEntry* entry = devices.get(); entry != nullptr; entry = entry->next) {
            if (entry->deviceId == id) return deviceName(*entry);
        }
        return "";
    }
    OwnedDeviceList devices = ownedCaptureDevices();
    const DeviceEntry* entry = deviceOfStoredGuid(devices.get(), kSettingRecordGuid);
    return entry != nullptr ? deviceName(*entry) : "";
}

void showDevices(HWND page, uint32_t wav) {
    OwnedDeviceList outputs = ownedOutputDevices();
    const DeviceEntry* output = deviceOfStoredGuid(outputs.get(), kSettingPlaybackGuid);
    // The line is skipped for an unmatched GUID or a device without a description.
    if (output != nullptr && !deviceName(*output).empty())
        showLine(page, IDC_SUMMARY_PLAYBACK,
                 "You are using " + deviceName(*output) + " to playback sound.");
    std::string recording = recordingDevice(wav);
    if (!recording.empty())
        showLine(page, IDC_SUMMARY_RECORD, "You are using " + recording + " to record sound.");
}

void load(HWND page) {
    // Receive-only is shown when the duplex setting is missing.
    showChoice(page, IDC_SUMMARY_DUPLEX, storedDword(kSettingRecvOnly, 1) != 0,
               "You can receive transmissions only.", "You can both receive and transmit.");
    uint32_t wav = storedDword(kSettingWav, 1);
    showDevices(page, wav);
    const char* connection =
        connectionSummary(storedDword(kSettingConnect, kDefaultConnectSetting));
    // A code with no sentence leaves the template text in place.
    if (connection != nullptr) SetDlgItemTextA(page, IDC_SUMMARY_CONNECTION, connection);
    showChoice(page, IDC_SUMMARY_CPU, storedDword(kSettingLowMips, 1) != 0,
               "CPU use is set to low.", "Audio is set to highest quality.");
    showChoice(page, IDC_SUMMARY_METHOD, wav != 0, "You are using WAV recording.",
               "You are using DirectSound recording.");
    showChoice(page, IDC_SUMMARY_CLICKS, storedDword(kSettingMicClick, 1) != 0,
               "Mike clicks will be played.", "Mike clicks will not be played.");
    // A stored code above 255 reads "UNKNOWN KEY". Any non-zero Alt setting adds the "ALT + "
    // prefix.
    showLine(page, IDC_SUMMARY_TRANSMIT_KEY,
             transmitKeySentence(storedDword(kSettingKeyPtt, kDefaultKeyPtt),
                                 storedDword(kSettingKeyAlt, 0)));
}

}  // namespace

// Fills its lines once, when created. It handles no commit message, so leaving this page stores
// nothing.
INT_PTR CALLBACK summaryPage(HWND page, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    load(page);
    return TRUE;
}

/*
 * Writes named values under the library's settings key in HKEY_CURRENT_USER, creating the key when
 * it is missing. Each store opens and closes the key on its own, and any failing registry call
 * makes it return false.
 */
#include "host_settings.h"

#include <windows.h>

namespace {

constexpr const char* kSettingsKey = "Software\\Calvera\\Ombrel";

bool storeValue(const char* name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    LONG result = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

}  // namespace

bool storeDwordSetting(const char* name, unsigned long value) {
    DWORD data = value;
    // unsigned long and DWORD are both 32 bits on Windows, so the value passes through unchanged.
    return storeValue(name, REG_DWORD, &data, sizeof data);
}

bool storeStringSetting(const char* name, const std::string& value) {
    // With the terminating NUL, as the registry tools store strings.
    return storeValue(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

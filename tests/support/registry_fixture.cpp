/*
 * Writes and deletes the library's settings key for tests through the registry API directly.
 * storeValue opens or creates the key for writing on each call and quietly does nothing when that
 * fails; the result of the value write is not checked.
 */
#include "registry_fixture.h"

#include <cstring>

namespace {
constexpr const char* kSettingsKey = "Software\\Calvera\\Ombrel";

void storeValue(HKEY hive, const char* name, DWORD kind, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(hive, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, kind, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}
}  // namespace

void removeSettingsKey() {
    RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSettingsKey);
}

void storeDword(HKEY hive, const char* name, uint32_t value) {
    storeValue(hive, name, REG_DWORD, &value, sizeof value);
}

void storeString(HKEY hive, const char* name, const char* value) {
    // The size counts the terminating NUL, as REG_SZ data expects.
    storeValue(hive, name, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
}

// Direct registry access for test set-up, independent of the library's own settings code.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

// Removes the library's key under both hives, so a test starts unconfigured.
void removeSettingsKey();
void storeDword(HKEY hive, const char* name, uint32_t value);
void storeString(HKEY hive, const char* name, const char* value);

// A test that starts and ends with no settings at all; its helpers write the current user's.
class CleanSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { removeSettingsKey(); }
    void TearDown() override { removeSettingsKey(); }

    static void setDword(const char* name, uint32_t value) {
        storeDword(HKEY_CURRENT_USER, name, value);
    }
    static void setString(const char* name, const char* value) {
        storeString(HKEY_CURRENT_USER, name, value);
    }
};

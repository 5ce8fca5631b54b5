// The settings this host stores for the library before creating its pipeline, under the
// library's own key in HKEY_CURRENT_USER (where the library looks first).
#pragma once

#include <string>

bool storeDwordSetting(const char* name, unsigned long value);
bool storeStringSetting(const char* name, const std::string& value);

// The connection speeds the user can choose, the code stored for each (for the host), and the
// summary's sentence for a stored code.
#pragma once

#include <cstdint>

struct ConnectionSpeed {
    const char* listText;
    uint32_t stored;
    const char* summary;
};

constexpr int kConnectionSpeedCount = 7;
constexpr uint32_t kDefaultConnectSetting = 2;  // "Slow Modem", also when nothing is chosen

extern const ConnectionSpeed kConnectionSpeeds[kConnectionSpeedCount];

// The list entry of a stored code; codes of no entry give entry 0.
int connectionSpeedEntry(uint32_t stored);
// The summary sentence of a stored code, NULL for a code that has none.
const char* connectionSummary(uint32_t stored);

/*
 * Maps between the seven connection-speed list entries and the codes stored for the host, and
 * gives each code's summary sentence.
 */
#include "connection_speeds.h"

const ConnectionSpeed kConnectionSpeeds[kConnectionSpeedCount] = {
    {"Slow Modem", 2, "Your internet connection is a slow modem."},
    {"Fast Modem", 4, "Your internet connection is a fast modem."},
    {"Single Channel ISDN", 6, "Your internet connection is single channel ISDN."},
    {"Dual Channel ISDN", 12, "Your internet connection is dual channel ISDN."},
    {"Cable Modem", 24, "Your internet connection is a cable modem."},
    {"ADSL", 36, "Your internet connection is ADSL."},
    {"T1 or better", 48, "Your internet connection is a T1 or better."},
};

namespace {
// A code no list entry stores, but that some hosts write.
constexpr uint32_t kPixiesOff = 1;
}  // namespace

// A linear search; an unknown code such as 1 gives entry 0, the "Slow Modem" row that stores 2.
int connectionSpeedEntry(uint32_t stored) {
    for (int entry = 0; entry < kConnectionSpeedCount; ++entry) {
        if (kConnectionSpeeds[entry].stored == stored) return entry;
    }
    return 0;
}

const char* connectionSummary(uint32_t stored) {
    // Code 1 is checked before the table, since no entry stores it. Any other code missing from
    // the table gives null, so the summary page keeps its template text.
    if (stored == kPixiesOff) return "Bandwidth amplification pixies are off.";
    for (const ConnectionSpeed& speed : kConnectionSpeeds) {
        if (speed.stored == stored) return speed.summary;
    }
    return nullptr;
}

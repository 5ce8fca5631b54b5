// Device lists held for a scope and freed when it ends, and the names the pages show.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "device_lists.h"

using OwnedDeviceList = std::unique_ptr<DeviceEntry, decltype(&freeDeviceList)>;
using OwnedWaveInList = std::unique_ptr<WaveInEntry, decltype(&freeWaveInList)>;

inline OwnedDeviceList ownedOutputDevices() { return {listOutputDevices(), freeDeviceList}; }
inline OwnedDeviceList ownedCaptureDevices() { return {listCaptureDevices(), freeDeviceList}; }
inline OwnedWaveInList ownedWaveInDevices() { return {listWaveInDevices(), freeWaveInList}; }

inline std::string deviceName(const DeviceEntry& entry) {
    return entry.description != nullptr ? entry.description : "";
}
// The product name fills its 32 bytes without a terminator when it is that long.
inline std::string deviceName(const WaveInEntry& entry) {
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

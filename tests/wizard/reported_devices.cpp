/*
 * Asks DirectSound, DirectSound capture and the waveIn API for their devices directly. Both
 * DirectSound lists go through one callback that appends to the vector passed as context.
 * listedNames turns a reported list into the order the wizard shows, and primaryDriver picks the
 * entry whose GUID is all zero.
 */
#include "reported_devices.h"

#include <dsound.h>

#include <algorithm>
#include <cstring>

namespace {

// A null GUID is stored as all zero, so a second device without a GUID matches the first and is
// skipped. Returning TRUE keeps the enumeration going, and a null description becomes an empty
// name.
BOOL CALLBACK collect(GUID* guid, const char* description, const char*, void* context) {
    auto* devices = static_cast<std::vector<ReportedDevice>*>(context);
    ReportedDevice device = {};
    if (guid != nullptr) device.guid = *guid;
    for (const ReportedDevice& known : *devices) {
        if (std::memcmp(&known.guid, &device.guid, sizeof device.guid) == 0) return TRUE;
    }
    device.name = description != nullptr ? description : "";
    devices->push_back(device);
    return TRUE;
}

}  // namespace

std::vector<ReportedDevice> reportedOutputs() {
    std::vector<ReportedDevice> devices;
    DirectSoundEnumerateA(collect, &devices);
    return devices;
}

std::vector<ReportedDevice> reportedCaptures() {
    std::vector<ReportedDevice> devices;
    DirectSoundCaptureEnumerateA(collect, &devices);
    return devices;
}

std::vector<std::string> reportedWaveIns() {
    std::vector<std::string> names;
    UINT count = waveInGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        WAVEINCAPSA caps = {};
        // Stops at the first device whose capabilities cannot be read, so later device numbers are
        // left out.
        if (waveInGetDevCapsA(id, &caps, sizeof caps) != MMSYSERR_NOERROR) break;
        names.emplace_back(caps.szPname);
    }
    return names;
}

std::vector<std::string> listedNames(const std::vector<ReportedDevice>& devices) {
    std::vector<std::string> names;
    for (const ReportedDevice& device : devices) names.push_back(device.name);
    // Reported A, B, C comes out as C, B, A.
    std::reverse(names.begin(), names.end());
    return names;
}

std::vector<std::string> listedNames(const std::vector<std::string>& waveIns) {
    return std::vector<std::string>(waveIns.rbegin(), waveIns.rend());
}

std::string primaryDriver(const std::vector<ReportedDevice>& devices) {
    static const GUID none = {};
    for (const ReportedDevice& device : devices) {
        if (std::memcmp(&device.guid, &none, sizeof none) == 0) return device.name;
    }
    return "";
}

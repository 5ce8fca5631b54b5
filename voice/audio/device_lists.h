// The playback, DirectSound-capture and wave-input device lists, and finding a stored device
// name in them. Lists hold devices in the reverse of the order they were reported.
#pragma once

#include <windows.h>  // brings the wave-input declarations too

struct DeviceEntry {
    GUID guid;  // all zero for a device reported without one (the primary driver)
    char* description;
    DeviceEntry* next;
};

struct WaveInEntry {
    UINT deviceId;
    char name[32];  // always terminated, also when the driver filled all 32 bytes
    WaveInEntry* next;
};

// Empty when DSOUND.DLL or its enumeration entry point is missing.
DeviceEntry* listOutputDevices();
DeviceEntry* listCaptureDevices();
WaveInEntry* listWaveInDevices();
void freeDeviceList(DeviceEntry* list);
void freeWaveInList(WaveInEntry* list);

// The first entry whose name equals name byte for byte, or NULL.
const DeviceEntry* findDeviceByName(const DeviceEntry* list, const char* name);
const WaveInEntry* findDeviceByName(const WaveInEntry* list, const char* name);

// The enumeration callback behind both DirectSound lists; context is the DeviceEntry* list.
// Puts the device at the head unless its GUID (zero when none is given) is listed already;
// always asks for more.
BOOL CALLBACK addReportedDevice(GUID* guid, const char* description, const char* module,
                                void* context);

// The wave-input list from count devices and a capabilities query shaped like
// waveInGetDevCapsA; the list ends at the first device whose query fails.
using WaveInCapsQuery = MMRESULT(WINAPI*)(UINT_PTR id, WAVEINCAPSA* caps, UINT size);
WaveInEntry* buildWaveInList(UINT count, WaveInCapsQuery query);

// The playback, DirectSound-capture and wave-input device lists, and finding a stored device
// name in them. Lists hold devices in the reverse of the order they were reported.
#pragma once

#include <windows.h>

struct DeviceEntry {
    GUID guid;  // all zero for a device reported without one (the primary driver)
    char* description;
    DeviceEntry* next;
};

struct WaveInEntry {
    UINT deviceId;
    char name[32];
    WaveInEntry* next;
};

DeviceEntry* listOutputDevices();
DeviceEntry* listCaptureDevices();
WaveInEntry* listWaveInDevices();
void freeDeviceList(DeviceEntry* list);
void freeWaveInList(WaveInEntry* list);

// The first entry whose name equals name byte for byte, or NULL.
const DeviceEntry* findDeviceByName(const DeviceEntry* list, const char* name);
const WaveInEntry* findDeviceByName(const WaveInEntry* list, const char* name);

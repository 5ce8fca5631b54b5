#include "device_lists.h"

DeviceEntry* listOutputDevices() { return nullptr; }
DeviceEntry* listCaptureDevices() { return nullptr; }
WaveInEntry* listWaveInDevices() { return nullptr; }
void freeDeviceList(DeviceEntry*) {}
void freeWaveInList(WaveInEntry*) {}
const DeviceEntry* findDeviceByName(const DeviceEntry*, const char*) { return nullptr; }
const WaveInEntry* findDeviceByName(const WaveInEntry*, const char*) { return nullptr; }

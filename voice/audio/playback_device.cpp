#include "playback_device.h"

#include <new>

#include "com_holder.h"
#include "device_lists.h"
#include "pipeline.h"
#include "settings_store.h"

namespace {

constexpr uint32_t kDeviceNameBytes = 260;

// One device object the library opened, kept for the life of the process: pipelines go on
// using the object they were set up with.
struct OpenedDevice {
    GUID guid;  // zero for the default device
    IDirectSound* device;
    OpenedDevice* next;
};

OpenedDevice* openedDevices = nullptr;

// The GUID of the output device whose description is stored in "playback_device"; zero (the
// default device) when the setting is absent or names no listed device.
GUID chosenDeviceGuid() {
    char name[kDeviceNameBytes] = "";
    SettingsStore::readString(kSettingPlaybackDevice, name, sizeof name);
    DeviceEntry* devices = listOutputDevices();
    const DeviceEntry* chosen = findDeviceByName(devices, name);
    const GUID guid = chosen != nullptr ? chosen->guid : GUID{};
    freeDeviceList(devices);
    return guid;
}

// The primary buffer is kept for the life of the process, so its format stays set.
HRESULT preparePrimaryBuffer(IDirectSound* device) {
    HWND window = GetForegroundWindow();
    if (window == nullptr) window = GetDesktopWindow();
    HRESULT result = device->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (FAILED(result)) return result;

    DSBUFFERDESC description = {};
    description.dwSize = sizeof(DSBUFFERDESC1);  // the 20-byte description every version takes
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    ComHolder<IDirectSoundBuffer> primary;
    result = device->CreateSoundBuffer(&description, primary.out(), nullptr);
    if (FAILED(result)) return result;
    WAVEFORMATEX format = playbackFormat();
    result = primary.get()->SetFormat(&format);
    if (FAILED(result)) return result;
    primary.keep();
    return DS_OK;
}

}  // namespace

WAVEFORMATEX playbackFormat() {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kSampleRate * 2;
    return format;
}

HRESULT sharedPlaybackDevice(IDirectSound** device) {
    *device = nullptr;
    const GUID guid = chosenDeviceGuid();
    for (const OpenedDevice* opened = openedDevices; opened != nullptr; opened = opened->next) {
        if (IsEqualGUID(opened->guid, guid)) {
            *device = opened->device;
            return DS_OK;
        }
    }

    ComHolder<IDirectSound> created;
    const GUID zero = {};
    HRESULT result =
        DirectSoundCreate(IsEqualGUID(guid, zero) ? nullptr : &guid, created.out(), nullptr);
    if (FAILED(result)) return result;
    result = preparePrimaryBuffer(created.get());
    if (FAILED(result)) return result;
    auto* opened = new (std::nothrow) OpenedDevice{guid, created.get(), openedDevices};
    if (opened == nullptr) return E_OUTOFMEMORY;
    openedDevices = opened;
    *device = created.keep();
    return DS_OK;
}

bool openedByLibrary(const IDirectSound* device) {
    for (const OpenedDevice* opened = openedDevices; opened != nullptr; opened = opened->next)
        if (opened->device == device) return true;
    return false;
}

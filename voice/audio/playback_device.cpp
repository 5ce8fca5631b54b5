#include "playback_device.h"

#include "com_holder.h"
#include "device_lists.h"
#include "pipeline.h"
#include "settings_store.h"

namespace {

constexpr uint32_t kDeviceNameBytes = 260;

// The device whose description is stored in "playback_device", else the default device.
HRESULT createNamedDevice(IDirectSound** device) {
    char name[kDeviceNameBytes] = "";
    SettingsStore::readString(kSettingPlaybackDevice, name, sizeof name);
    DeviceEntry* devices = listOutputDevices();
    const DeviceEntry* chosen = findDeviceByName(devices, name);
    const HRESULT result =
        DirectSoundCreate(chosen != nullptr ? &chosen->guid : nullptr, device, nullptr);
    freeDeviceList(devices);
    return result;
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
    static IDirectSound* shared = nullptr;
    *device = shared;
    if (shared != nullptr) return DS_OK;

    ComHolder<IDirectSound> opened;
    HRESULT result = createNamedDevice(opened.out());
    if (FAILED(result)) return result;
    result = preparePrimaryBuffer(opened.get());
    if (FAILED(result)) return result;
    shared = opened.keep();
    *device = shared;
    return DS_OK;
}

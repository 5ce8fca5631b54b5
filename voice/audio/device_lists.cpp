/*
 * Builds singly linked lists of playback and DirectSound-capture devices from the DirectSound
 * enumeration callback, and of wave-input devices from a capabilities query, and finds a device in
 * them by name. Each list grows by putting the new entry at its head, so it ends up in the reverse
 * of report order. The caller owns each list and frees it with the matching free function, which
 * releases the malloc'd description and then the entry.
 */
#include "device_lists.h"

#include <dsound.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "dsound_library.h"

namespace {

char* copyOf(const char* text) {
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

// A linear walk used to drop a device reported twice with the same GUID; two devices reported
// without a GUID also collide, since both map to the zero GUID.
bool listed(const DeviceEntry* list, const GUID& guid) {
    for (; list != nullptr; list = list->next)
        if (IsEqualGUID(list->guid, guid)) return true;
    return false;
}

DeviceEntry* enumerate(const char* entryPoint) {
    auto enumerateDevices = reinterpret_cast<HRESULT(WINAPI*)(LPDSENUMCALLBACKA, void*)>(
        reinterpret_cast<void*>(directSoundEntryPoint(entryPoint)));
    DeviceEntry* list = nullptr;
    // The callback gets the address of list, so each reported device becomes the new head; a
    // missing entry point leaves the list empty.
    if (enumerateDevices != nullptr) enumerateDevices(addReportedDevice, &list);
    return list;
}

const char* nameOf(const DeviceEntry& entry) { return entry.description; }
const char* nameOf(const WaveInEntry& entry) { return entry.name; }

template <typename Entry>
const Entry* firstNamed(const Entry* list, const char* name) {
    if (name == nullptr) return nullptr;
    for (; list != nullptr; list = list->next)
        if (std::strcmp(nameOf(*list), name) == 0) return list;
    return nullptr;
}

}  // namespace

BOOL CALLBACK addReportedDevice(GUID* guid, const char* description, const char*, void* context) {
    DeviceEntry*& list = *static_cast<DeviceEntry**>(context);
    const GUID reported = guid != nullptr ? *guid : GUID{};
    if (listed(list, reported)) return TRUE;
    auto* entry = new (std::nothrow) DeviceEntry{reported, nullptr, list};
    if (entry == nullptr) return TRUE;
    entry->description = copyOf(description != nullptr ? description : "");
    if (entry->description == nullptr) {
        delete entry;
        return TRUE;
    }
    list = entry;
    return TRUE;
}

WaveInEntry* buildWaveInList(UINT count, WaveInCapsQuery query) {
    WaveInEntry* list = nullptr;
    for (UINT id = 0; id < count; ++id) {
        WAVEINCAPSA caps = {};
        // A failed query ends the list at that device instead of skipping it, so no later device
        // is listed even if it would answer.
        if (query(id, &caps, sizeof caps) != MMSYSERR_NOERROR) break;
        auto* entry = new (std::nothrow) WaveInEntry{id, {}, list};
        if (entry == nullptr) break;
        // The product name need not be terminated when it fills its 32 bytes.
        std::memcpy(entry->name, caps.szPname, sizeof entry->name - 1);
        list = entry;
    }
    return list;
}

DeviceEntry* listOutputDevices() { return enumerate("DirectSoundEnumerateA"); }

DeviceEntry* listCaptureDevices() { return enumerate("DirectSoundCaptureEnumerateA"); }

WaveInEntry* listWaveInDevices() { return buildWaveInList(waveInGetNumDevs(), waveInGetDevCapsA); }

void freeDeviceList(DeviceEntry* list) {
    while (list != nullptr) {
        DeviceEntry* next = list->next;
        std::free(list->description);
        delete list;
        list = next;
    }
}

void freeWaveInList(WaveInEntry* list) {
    while (list != nullptr) {
        WaveInEntry* next = list->next;
        delete list;
        list = next;
    }
}

const DeviceEntry* findDeviceByName(const DeviceEntry* list, const char* name) {
    return firstNamed(list, name);
}

const WaveInEntry* findDeviceByName(const WaveInEntry* list, const char* name) {
    return firstNamed(list, name);
}

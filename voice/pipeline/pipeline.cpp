/*
 * Sets defaults from stored settings and converts between the host's 1..255 play volume and the
 * gain applied to decoded samples.
 */
#include "pipeline.h"

#include <cstdint>

#include "settings_store.h"

namespace {

constexpr float kUnityVolume = 32.0f;  // play volume of gain 1.0
constexpr int kMaxVolume = 255;

}  // namespace

Pipeline::Pipeline() {
    uint32_t mikeClicks = 0;
    SettingsStore::readDword(kSettingMicClick, &mikeClicks);
    mikeClicksOn = mikeClicks != 0;

    // The base rule only: the click sounds do not exist yet.
    uint32_t playVolume = 0;
    // A stored 0 or anything above 255 keeps the default gain 2.0, volume 64.
    if (SettingsStore::readDword(kSettingPlayVolume, &playVolume) && playVolume <= kMaxVolume)
        Pipeline::setPlayVolume(static_cast<int>(playVolume));

    InitializeCriticalSection(&receiveLock);
}

Pipeline::~Pipeline() {
    delete[] startClickBuffer;
    delete[] stopClickBuffer;
    DeleteCriticalSection(&receiveLock);
}

// Volumes round-trip exactly: 100 becomes gain 3.125, times 32 gives 100.
int Pipeline::playVolume() const { return static_cast<int>(playGain * kUnityVolume); }

void Pipeline::setPlayVolume(int value) {
    if (value >= 1 && value <= kMaxVolume) playGain = static_cast<float>(value) / kUnityVolume;
}

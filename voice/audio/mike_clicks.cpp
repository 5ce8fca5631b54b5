/*
 * Turns the MIKESTART and MIKESTOP WAVE resources into float sample blocks at the pipeline's play
 * gain. findClickSound locates the samples inside the resource, prepareClick allocates each block
 * once, and fillClickBlock writes every sample three times scaled by the gain.
 */
#include "mike_clicks.h"

#include <new>

#include "dsound_pipeline.h"

namespace {

constexpr DWORD kSkippedBytes = 64;
constexpr int kRateFactor = 3;

// The resource is looked up on the first call only; every call refills the block from the
// resource samples, so volume changes never compound.
void prepareClick(HMODULE module, const char* name, float gain, const short** samples,
                  float** block, int* length) {
    if (*samples == nullptr) {
        const ClickSound sound = findClickSound(module, name);
        *samples = sound.samples;
        *length = kRateFactor * sound.count;
        // A resource of 100 samples gives a 300-float block; a missing resource leaves length 0
        // and no block, so fillClickBlock writes nothing, and since samples stays NULL the lookup
        // is tried again on the next call.
        if (*length > 0) *block = new (std::nothrow) float[*length];
        if (*block == nullptr) *length = 0;
    }
    fillClickBlock(*samples, *length / kRateFactor, gain, *block);
}

}  // namespace

ClickSound findClickSound(HMODULE module, const char* name) {
    HRSRC resource = FindResourceA(module, name, "WAVE");
    if (resource == nullptr) return {};
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    if (bytes == nullptr || size < kSkippedBytes) return {};
    return {reinterpret_cast<const short*>(bytes + kSkippedBytes),
            static_cast<int>((size - kSkippedBytes) / sizeof(short))};
}

void fillClickBlock(const short* samples, int count, float gain, float* block) {
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < kRateFactor; ++k) block[kRateFactor * i + k] = samples[i] * gain;
}

void DSoundPipeline::rebuildClickSounds() {
    prepareClick(moduleHandle, "MIKESTART", playGain, &startClickSamples, &startClickBuffer,
                 &startClickLength);
    prepareClick(moduleHandle, "MIKESTOP", playGain, &stopClickSamples, &stopClickBuffer,
                 &stopClickLength);
}

// The start and stop click sounds: WAVE resources of the library, turned into float blocks at
// the playback rate and gain, ready to be mixed where a received transmission starts and ends.
#pragma once

#include <windows.h>

// A click's 16-bit samples inside the loaded resource.
struct ClickSound {
    const short* samples = nullptr;
    int count = 0;
};

// The resource's bytes past its first 64 (the header and a few samples) as samples; count 0
// when the resource is missing or shorter than 64 bytes.
ClickSound findClickSound(HMODULE module, const char* name);

// Each of count samples stored three times (8000 Hz sounds played at 22050 Hz), times gain.
void fillClickBlock(const short* samples, int count, float gain, float* block);

// DSoundPipeline::rebuildClickSounds allocates the click blocks with new[] on its first call;
// the pipeline frees them with delete[].

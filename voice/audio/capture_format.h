// The one format both recording methods capture in: PCM, mono, 16-bit, 22050 Hz.
#pragma once

#include <mmreg.h>
#include <windows.h>

#include "pipeline.h"

inline WAVEFORMATEX captureFormat() {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.nAvgBytesPerSec = kSampleRate * sizeof(short);
    format.nBlockAlign = sizeof(short);
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return format;
}

// The library's own DirectSound device object, for pipelines whose host passes none: opened
// once from the "playback_device" setting, with its primary buffer set to the playback format,
// and kept (never released) for the life of the process.
#pragma once

#include <dsound.h>

// The playback format of the primary and the looping buffer: PCM mono 22050 Hz 16-bit.
WAVEFORMATEX playbackFormat();

// Opens the device on first use; later calls hand out the same object. On failure *device is
// NULL and the failing call's result is returned, and the next call tries again.
HRESULT sharedPlaybackDevice(IDirectSound** device);

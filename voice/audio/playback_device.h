// The library's own DirectSound device objects, for pipelines whose host passes none: the
// device the "playback_device" setting names, with its primary buffer set to the playback
// format. Each device is opened once and kept (never released) for the life of the process.
#pragma once

#include <dsound.h>

// The playback format of the primary and the looping buffer: PCM mono 22050 Hz 16-bit.
WAVEFORMATEX playbackFormat();

// The object of the device that "playback_device" names now, opened on its first use; later
// calls for the same device hand out the same object, so a device chosen in the wizard is
// used from the next set-up on. On failure *device is NULL, the failing call's result is
// returned, and the next call tries again.
HRESULT sharedPlaybackDevice(IDirectSound** device);

// Whether the object is one of the library's own, as opposed to one a host passed in.
bool openedByLibrary(const IDirectSound* device);

// The pipeline's way to the loudspeaker: the device object, the looping DirectSound buffer fed
// from mixBuffer, and the playback thread that copies the ring ahead of the write cursor.
#pragma once

#include "dsound_pipeline.h"

// Plays through the host's device object in configuration.playbackDevice, else through the
// library's own object for the device "playback_device" names now; stores the device used.
// 0, or 6 when playback cannot be set up (then no device is stored).
int playbackSetUp(DSoundPipeline& pipeline);
// Ends the playback thread and releases the buffer; the device object stays.
void playbackTearDown(DSoundPipeline& pipeline);

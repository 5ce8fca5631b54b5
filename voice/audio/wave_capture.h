// Recording through the wave-input functions: one device, one capture thread and one capture
// lock for the whole library, feeding the gate and packetizer of the current recording pipeline.
#pragma once

#include <windows.h>

struct DSoundPipeline;

namespace waveCapture {
bool open(DSoundPipeline* pipeline, UINT deviceNumber);
bool start();
// Sends the end-of-transmission packet whenever a device is open.
bool stop();
void close();
void endThread();
}  // namespace waveCapture

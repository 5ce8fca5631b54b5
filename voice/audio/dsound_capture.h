// Recording through DirectSound capture: a looping ten-block capture buffer, one capture thread
// and one capture lock for the whole library.
#pragma once

#include <windows.h>

struct DSoundPipeline;

namespace dsoundCapture {
// device NULL: the default capture device.
bool open(DSoundPipeline* pipeline, const GUID* device);
bool start();
// Sends the end-of-transmission packet whenever a device is open.
bool stop();
void close();
void endThread();
}  // namespace dsoundCapture

#include "wave_capture.h"

namespace waveCapture {
bool open(DSoundPipeline*, UINT) { return false; }
bool start() { return false; }
bool stop() { return false; }
void close() {}
void endThread() {}
}  // namespace waveCapture

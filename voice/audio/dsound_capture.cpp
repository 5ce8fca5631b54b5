#include "dsound_capture.h"

namespace dsoundCapture {
bool open(DSoundPipeline*, const GUID*) { return false; }
bool start() { return false; }
bool stop() { return false; }
void close() {}
void endThread() {}
}  // namespace dsoundCapture

/*
 * Keeps one process-wide packet list behind a critical section, so that send, called from the
 * library's threads, and the test thread can both use it. TestPipeline creates a pipeline through
 * the library, records the last error as its setup result and points the pipeline's send procedure
 * at the log.
 */
#include "packet_log.h"

namespace {

struct Log {
    Log() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::vector<LoggedPacket> packets;
};

Log& log() {
    // Function-static, so the critical section is initialised once, on first use, whichever thread
    // calls first.
    static Log instance;
    return instance;
}

constexpr DWORD kPollMs = 20;

}  // namespace

void PacketLog::clear() {
    EnterCriticalSection(&log().lock);
    log().packets.clear();
    LeaveCriticalSection(&log().lock);
}

std::vector<LoggedPacket> PacketLog::snapshot() {
    EnterCriticalSection(&log().lock);
    std::vector<LoggedPacket> copy = log().packets;
    LeaveCriticalSection(&log().lock);
    return copy;
}

bool PacketLog::waitForCount(size_t count, unsigned timeoutMs) {
    const DWORD start = GetTickCount();
    while (snapshot().size() < count) {
        // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps.
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(kPollMs);
    }
    return true;
}

int __cdecl PacketLog::send(int, const VoicePacket* packet, int length) {
    // Only full-sized packets are logged.
    if (length != PARLO_PACKET_BYTES) return 0;
    EnterCriticalSection(&log().lock);
    log().packets.push_back({packet->stream, packet->seq, packet->last});
    LeaveCriticalSection(&log().lock);
    return 0;
}

TestPipeline::TestPipeline(bool noRecording, bool noPlayback) {
    PipelineConfig config = {};
    config.size = sizeof(PipelineConfig);
    config.noPlayback = noPlayback ? 1 : 0;
    config.noRecording = noRecording ? 1 : 0;
    pipeline_ = Parlo_CreatePipeline(&config);
    setUpResult_ = Parlo_GetLastError();
    if (pipeline_ != nullptr) Parlo_SetNetSendProc(pipeline_, PacketLog::send, 0);
}

TestPipeline::~TestPipeline() { destroy(); }

void TestPipeline::destroy() {
    if (pipeline_ != nullptr) Parlo_DestroyPipeline(pipeline_);
    pipeline_ = nullptr;
}

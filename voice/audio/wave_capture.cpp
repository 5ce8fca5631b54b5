#include "wave_capture.h"

#include <mmsystem.h>

#include <array>
#include <memory>

#include "capture_format.h"
#include "critical_section_guard.h"
#include "global_block.h"
#include "level_gate.h"
#include "packetizer.h"

namespace {

constexpr int kBufferCount = 10;  // 2.94 s of queued capture
constexpr DWORD kBlockBytes = kBlockSamples * sizeof(short);
constexpr int kReclaimPasses = 10;
constexpr DWORD kReclaimWaitMs = 100;
enum { kBufferDoneEvent, kQuitEvent, kEventCount };

// One queued buffer: its header and its block of samples.
struct CaptureBuffer {
    CaptureBuffer() {
        if (!valid()) return;
        WAVEHDR* header = this->header();
        *header = WAVEHDR{};
        header->lpData = static_cast<LPSTR>(data.pointer());
        header->dwBufferLength = kBlockBytes;
    }
    bool valid() const { return headerMemory.pointer() != nullptr && data.pointer() != nullptr; }
    WAVEHDR* header() const { return static_cast<WAVEHDR*>(headerMemory.pointer()); }

    GlobalBlock headerMemory{sizeof(WAVEHDR)};
    GlobalBlock data{kBlockBytes};
};

DSoundPipeline* recordingPipeline = nullptr;
bool threadReady = false;
CRITICAL_SECTION captureLock;
HANDLE events[kEventCount] = {};
HANDLE captureThread = nullptr;
bool deviceOpen = false;
bool processing = false;
HWAVEIN device = nullptr;
std::array<std::unique_ptr<CaptureBuffer>, kBufferCount> buffers;
unsigned blockCounter = 0;

WAVEHDR* header(unsigned number) { return buffers[number % kBufferCount]->header(); }

bool isDone(const WAVEHDR* header) { return (header->dwFlags & WHDR_DONE) != 0; }

// The device has given the header back: it came back done, or it was never queued (a device
// stopped before its first start), so the driver holds nothing of it.
bool isReturned(const WAVEHDR* header) {
    return isDone(header) || (header->dwFlags & WHDR_INQUEUE) == 0;
}

void requeue(WAVEHDR* header) {
    header->dwFlags = 0;
    waveInUnprepareHeader(device, header, sizeof(WAVEHDR));
    waveInPrepareHeader(device, header, sizeof(WAVEHDR));
    waveInAddBuffer(device, header, sizeof(WAVEHDR));
}

// Every block that completed since the last wake-up, in capture order; partial blocks (the
// remains of a reset) are dropped unseen.
void processCompletedBlocks() {
    for (WAVEHDR* completed = header(blockCounter); isDone(completed);
         completed = header(blockCounter)) {
        ++blockCounter;
        if (completed->dwBytesRecorded == completed->dwBufferLength) {
            short* block = reinterpret_cast<short*>(completed->lpData);
            const GateDecision decision = gateBlock(block);
            if (decision.send) packetize(*recordingPipeline, block);
            if (decision.end) packetize(*recordingPipeline, nullptr);
        }
        requeue(completed);
    }
}

DWORD WINAPI captureLoop(void*) {
    // Anything but the buffer-done event ends the thread: the quit event, or a failed wait that
    // would otherwise spin.
    while (WaitForMultipleObjects(kEventCount, events, FALSE, INFINITE) ==
           WAIT_OBJECT_0 + kBufferDoneEvent) {
        CriticalSectionGuard guard(&captureLock);
        // Blocks returned while stopped are left alone; start requeues them all.
        if (processing) processCompletedBlocks();
    }
    return 0;
}

void closeEvents() {
    for (HANDLE& event : events) {
        if (event != nullptr) CloseHandle(event);
        event = nullptr;
    }
}

bool createMachinery() {
    InitializeCriticalSection(&captureLock);
    for (HANDLE& event : events) event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (events[kBufferDoneEvent] != nullptr && events[kQuitEvent] != nullptr)
        captureThread = CreateThread(nullptr, 0, captureLoop, nullptr, 0, nullptr);
    if (captureThread == nullptr) {
        closeEvents();
        DeleteCriticalSection(&captureLock);
        return false;
    }
    threadReady = true;
    return true;
}

bool allocateBuffers() {
    for (auto& buffer : buffers) {
        buffer = std::make_unique<CaptureBuffer>();
        if (!buffer->valid()) return false;
    }
    return true;
}

void freeBuffers() {
    for (auto& buffer : buffers) buffer.reset();
}

// Unprepares the headers once the device has given them all back; gives up after about a
// second, as a device that stopped delivering may never return them.
void reclaimBuffers() {
    for (int pass = 0; pass < kReclaimPasses; ++pass) {
        {
            CriticalSectionGuard guard(&captureLock);
            int number = 0;
            for (; number < kBufferCount && isReturned(header(number)); ++number)
                waveInUnprepareHeader(device, header(number), sizeof(WAVEHDR));
            if (number == kBufferCount) return;
        }
        Sleep(kReclaimWaitMs);
    }
}

}  // namespace

namespace waveCapture {

bool open(DSoundPipeline* pipeline, UINT deviceNumber) {
    // A second pipeline takes the device over; the first one's transmission ends on its own.
    close();
    recordingPipeline = pipeline;
    if (!threadReady && !createMachinery()) return false;
    deviceOpen = false;
    WAVEFORMATEX format = captureFormat();
    if (waveInOpen(&device, deviceNumber, &format,
                   reinterpret_cast<DWORD_PTR>(events[kBufferDoneEvent]), 0,
                   CALLBACK_EVENT) != MMSYSERR_NOERROR)
        return false;
    if (!allocateBuffers()) {
        freeBuffers();
        waveInClose(device);
        return false;
    }
    deviceOpen = true;
    return true;
}

bool start() {
    if (!deviceOpen) return false;
    {
        CriticalSectionGuard guard(&captureLock);
        for (int number = 0; number < kBufferCount; ++number) {
            waveInPrepareHeader(device, header(number), sizeof(WAVEHDR));
            waveInAddBuffer(device, header(number), sizeof(WAVEHDR));
        }
        blockCounter = 0;
        if (waveInStart(device) != MMSYSERR_NOERROR) return false;
        processing = true;
    }
    SetThreadPriority(captureThread, THREAD_PRIORITY_ABOVE_NORMAL);
    return true;
}

bool stop() {
    if (!deviceOpen) return false;
    MMRESULT reset;
    {
        // Under the lock, so the end of the transmission follows any block being packed.
        CriticalSectionGuard guard(&captureLock);
        packetize(*recordingPipeline, nullptr);
        processing = false;
        reset = waveInReset(device);
    }
    reclaimBuffers();
    SetThreadPriority(captureThread, THREAD_PRIORITY_NORMAL);
    return reset == MMSYSERR_NOERROR;
}

void close() {
    if (!deviceOpen) return;
    CriticalSectionGuard guard(&captureLock);
    stop();
    waveInClose(device);
    freeBuffers();
    deviceOpen = false;
}

void endThread() {
    if (!threadReady) return;
    SetEvent(events[kQuitEvent]);
    WaitForSingleObject(captureThread, INFINITE);
    CloseHandle(captureThread);
    captureThread = nullptr;
    closeEvents();
    threadReady = false;
    DeleteCriticalSection(&captureLock);
}

}  // namespace waveCapture

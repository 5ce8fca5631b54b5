#include "dsound_capture.h"

#include <dsound.h>

#include "capture_format.h"
#include "com_holder.h"
#include "critical_section_guard.h"
#include "dsound_library.h"
#include "level_gate.h"
#include "packetizer.h"

namespace {

constexpr int kBlockCount = 10;  // 2.94 s of looping capture
constexpr DWORD kBlockBytes = kBlockSamples * sizeof(short);
constexpr DWORD kBufferBytes = kBlockCount * kBlockBytes;
constexpr int kNotificationCount = kBlockCount + 1;
constexpr int kStopEvent = kBlockCount;
constexpr int kQuitEvent = kBlockCount + 1;
constexpr int kEventCount = kBlockCount + 2;
constexpr int kCreateAttempts = 3;
constexpr DWORD kCreateRetryMs = 1000;

using CaptureCreate = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUNDCAPTURE*, LPUNKNOWN);

bool captureUnavailable = true;
bool machineryReady = false;
DSoundPipeline* recordingPipeline = nullptr;
CRITICAL_SECTION captureLock;
HANDLE events[kEventCount] = {};
IDirectSoundCapture* captureDevice = nullptr;
IDirectSoundCaptureBuffer* captureBuffer = nullptr;
DSBPOSITIONNOTIFY notifications[kNotificationCount] = {};
HANDLE captureThread = nullptr;
int nextBlock = 0;  // the next block to hand on

void closeEvents() {
    for (HANDLE& event : events) {
        if (event != nullptr) CloseHandle(event);
        event = nullptr;
    }
}

bool createMachinery() {
    InitializeCriticalSection(&captureLock);
    for (HANDLE& event : events) {
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (event == nullptr) {
            closeEvents();
            DeleteCriticalSection(&captureLock);
            return false;
        }
    }
    machineryReady = true;
    return true;
}

void releaseBuffer() {
    if (captureBuffer != nullptr) captureBuffer->Release();
    captureBuffer = nullptr;
}

bool createCaptureDevice(const GUID* device) {
    const auto create = reinterpret_cast<CaptureCreate>(
        reinterpret_cast<void*>(directSoundEntryPoint("DirectSoundCaptureCreate")));
    if (create == nullptr) return false;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        if (SUCCEEDED(create(device, &captureDevice, nullptr))) return true;
        captureDevice = nullptr;
        Sleep(kCreateRetryMs);
    }
    return false;
}

// Each block's event fires at its last byte, so a woken block never wraps the buffer's end.
bool setNotifications() {
    for (int block = 0; block < kBlockCount; ++block)
        notifications[block] = {kBlockBytes * (block + 1) - 1, events[block]};
    notifications[kStopEvent] = {static_cast<DWORD>(DSBPN_OFFSETSTOP), events[kStopEvent]};
    ComHolder<IDirectSoundNotify> notify;
    if (FAILED(captureBuffer->QueryInterface(IID_IDirectSoundNotify,
                                             reinterpret_cast<void**>(notify.out()))))
        return false;
    return SUCCEEDED(notify.get()->SetNotificationPositions(kNotificationCount, notifications));
}

// A fresh buffer need not start at 0: a device may go on from where its last buffer stopped.
int blockBeingFilled() {
    DWORD capturePosition = 0;
    DWORD readPosition = 0;
    if (FAILED(captureBuffer->GetCurrentPosition(&capturePosition, &readPosition)))
        return nextBlock;
    return static_cast<int>(readPosition / kBlockBytes) % kBlockCount;
}

bool createCaptureBuffer() {
    if (captureUnavailable) return false;
    WAVEFORMATEX format = captureFormat();
    DSCBUFFERDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = 0;
    description.dwBufferBytes = kBufferBytes;
    description.lpwfxFormat = &format;
    if (FAILED(captureDevice->CreateCaptureBuffer(&description, &captureBuffer, nullptr)) ||
        captureBuffer == nullptr) {
        captureBuffer = nullptr;
        return false;
    }
    nextBlock = blockBeingFilled();
    return setNotifications();
}

void processBlock(int block) {
    void* samples = nullptr;
    DWORD bytes = 0;
    // A block whose region cannot be locked is skipped.
    if (FAILED(captureBuffer->Lock(kBlockBytes * block, kBlockBytes, &samples, &bytes, nullptr,
                                   nullptr, 0)))
        return;
    short* blockSamples = static_cast<short*>(samples);
    const GateDecision decision = gateBlock(blockSamples);
    if (decision.send) packetize(*recordingPipeline, blockSamples);
    if (decision.end) packetize(*recordingPipeline, nullptr);
    captureBuffer->Unlock(samples, bytes, nullptr, 0);
}

// Takes the blocks completed since the last one taken, in order, up to the block being filled.
// A notification of a stopped buffer, taken while a stop replaces it, so finds nothing new in
// the fresh buffer instead of handing on one of its blocks before it was captured.
void processCompletedBlocks() {
    for (const int filling = blockBeingFilled(); nextBlock != filling;
         nextBlock = (nextBlock + 1) % kBlockCount)
        processBlock(nextBlock);
}

DWORD WINAPI captureLoop(void*) {
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(kEventCount, events, FALSE, INFINITE);
        // The quit event, or a failed wait that would otherwise spin.
        if (woken >= WAIT_OBJECT_0 + kQuitEvent) return 0;
        CriticalSectionGuard guard(&captureLock);
        // The stop event needs no work; a notification taken just before a stop may find the
        // buffer released.
        if (woken < WAIT_OBJECT_0 + kStopEvent && captureBuffer != nullptr)
            processCompletedBlocks();
    }
}

}  // namespace

namespace dsoundCapture {

bool open(DSoundPipeline* pipeline, const GUID* device) {
    // Every open takes its pipeline and the objects, so a second pipeline never feeds the first
    // one's packets nor leaves its objects behind.
    close();
    recordingPipeline = pipeline;
    if (!machineryReady && !createMachinery()) return false;
    captureUnavailable = false;
    if (!createCaptureDevice(device)) {
        captureUnavailable = true;
        return false;
    }
    // One thread however often the device is opened again without ending the thread.
    const bool bufferMade = createCaptureBuffer();
    if (bufferMade && captureThread == nullptr)
        captureThread = CreateThread(nullptr, 0, captureLoop, nullptr, 0, nullptr);
    if (bufferMade && captureThread != nullptr) return true;
    // A device object left behind would keep the device taken until the process ends.
    close();
    return false;
}

bool start() {
    if (captureUnavailable || captureBuffer == nullptr) return false;
    if (FAILED(captureBuffer->Start(DSCBSTART_LOOPING))) return false;
    SetThreadPriority(captureThread, THREAD_PRIORITY_ABOVE_NORMAL);
    return true;
}

bool stop() {
    if (captureUnavailable || captureBuffer == nullptr) return false;
    {
        // Under the lock, so the end of the transmission follows any block being packed.
        CriticalSectionGuard guard(&captureLock);
        packetize(*recordingPipeline, nullptr);
        captureBuffer->Stop();
        releaseBuffer();
        // Threads waiting for the capture lock get their turn before the fresh buffer is made.
        LeaveCriticalSection(&captureLock);
        SwitchToThread();
        EnterCriticalSection(&captureLock);
        createCaptureBuffer();
    }
    SetThreadPriority(captureThread, THREAD_PRIORITY_NORMAL);
    return true;
}

void close() {
    // Objects exist only with the machinery.
    if (!machineryReady) return;
    // The capture thread may still be taking a notification that came before the stop.
    CriticalSectionGuard guard(&captureLock);
    releaseBuffer();
    if (captureDevice != nullptr) captureDevice->Release();
    captureDevice = nullptr;
}

void endThread() {
    if (captureThread != nullptr) {
        SetEvent(events[kQuitEvent]);
        WaitForSingleObject(captureThread, INFINITE);
        CloseHandle(captureThread);
        captureThread = nullptr;
    }
    if (!machineryReady) return;
    DeleteCriticalSection(&captureLock);
    closeEvents();
    machineryReady = false;
}

}  // namespace dsoundCapture

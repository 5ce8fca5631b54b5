/*
 * Sets up and ends one pipeline's playback. playbackSetUp picks the device object, creates a
 * looping buffer the size of the ring and starts a thread that runs a pass under bufferLock every
 * 50 ms. Each pass reads the write cursor, lets planPass choose what to copy from mixBuffer and
 * what to clear, and publishes safeWrite. A failed set-up tears down whatever was built and
 * returns 6. Teardown joins the thread before it releases the buffer that the thread writes to.
 */
#include "playback_output.h"

#include "com_holder.h"
#include "critical_section_guard.h"
#include "playback_buffer.h"
#include "playback_device.h"
#include "playback_ring.h"
#include "playback_scheduler.h"
#include "trace_log.h"

namespace {

constexpr DWORD kStartDelayMs = 100;
constexpr DWORD kPassPeriodMs = 50;

HRESULT createLoopingBuffer(IDirectSound* device, DWORD extraFlags, IDirectSoundBuffer** out) {
    WAVEFORMATEX format = playbackFormat();
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(DSBUFFERDESC1);  // the 20-byte description every version takes
    description.dwFlags = extraFlags | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    // Each 16-bit mono sample takes 2 bytes, so the buffer holds exactly kRingSamples samples and
    // its positions match the ring's one to one.
    description.dwBufferBytes = 2 * kRingSamples;
    description.lpwfxFormat = &format;
    ComHolder<IDirectSoundBuffer> buffer;
    HRESULT result = device->CreateSoundBuffer(&description, buffer.out(), nullptr);
    if (FAILED(result)) return result;
    result = clearBuffer(buffer.get(), 0, kRingSamples);
    if (FAILED(result)) return result;
    result = buffer.get()->SetCurrentPosition(0);
    if (FAILED(result)) return result;
    result = buffer.get()->Play(0, 0, DSBPLAY_LOOPING);
    if (FAILED(result)) return result;
    *out = buffer.keep();
    return DS_OK;
}

// Copies the ring ahead of the write cursor and publishes the new safeWrite.
void runPass(DSoundPipeline& pipeline) {
    CriticalSectionGuard guard(&pipeline.bufferLock);
    const int cursor = readWriteCursor(pipeline.playbackBuffer);
    const PassPlan plan = planPass(processSchedulerState(), cursor, pipeline.safeWrite);
    pipeline.safeWrite = plan.safeWrite;
    if (plan.copy.count > 0)
        writeRingToBuffer(pipeline.playbackBuffer, pipeline.mixBuffer, plan.copy.start,
                          plan.copy.count);
    // The clear runs only after the copy, so the samples just sent are zeroed for the next round
    // of the ring, while the part the next pass copies again keeps its audio.
    if (plan.clear.count > 0)
        clearRing(pipeline.mixBuffer, kRingSamples, plan.clear.start, plan.clear.count);
}

DWORD WINAPI playbackThread(void* argument) {
    DSoundPipeline& pipeline = *static_cast<DSoundPipeline*>(argument);
    if (pipeline.playbackBuffer == nullptr) return 0;
    Sleep(kStartDelayMs);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    // Any wait result other than a timeout ends the loop, whether the stop event was set or the
    // wait failed.
    while (WaitForSingleObject(pipeline.playbackStopEvent, kPassPeriodMs) == WAIT_TIMEOUT)
        runPass(pipeline);
    return 0;
}

HRESULT startPlaybackThread(DSoundPipeline& pipeline) {
    pipeline.playbackStopEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (pipeline.playbackStopEvent == nullptr) return HRESULT_FROM_WIN32(GetLastError());
    // If the thread cannot be created, the event stays stored and the caller's teardown closes it.
    pipeline.playbackThread = CreateThread(nullptr, 0, playbackThread, &pipeline, 0, nullptr);
    if (pipeline.playbackThread == nullptr) return HRESULT_FROM_WIN32(GetLastError());
    return DS_OK;
}

}  // namespace

int playbackSetUp(DSoundPipeline& pipeline) {
    // A host's device object is used as given; the library's own follows "playback_device", so
    // the restart after the user chose another device in the wizard plays there.
    IDirectSound* device = pipeline.configuration.playbackDevice;
    // The library's own object is treated like no object, so the setting is read again. A restart
    // goes this way with the device stored by the earlier set-up.
    HRESULT result =
        device != nullptr && !openedByLibrary(device) ? DS_OK : sharedPlaybackDevice(&device);
    if (SUCCEEDED(result))
        result = createLoopingBuffer(device, pipeline.configuration.extraBufferFlags,
                                     &pipeline.playbackBuffer);
    if (SUCCEEDED(result)) result = startPlaybackThread(pipeline);
    if (FAILED(result)) {
        TraceLog::log(kTraceErrors, "ERR: Parlo_CreatePipeline, DirectSound error %d",
                      static_cast<int>(result));
        playbackTearDown(pipeline);
        // Cleared so that a later restart opens the device from the setting rather than retrying a
        // host object that failed.
        pipeline.configuration.playbackDevice = nullptr;
        return PARLO_ERR_DIRECTSOUND;
    }
    pipeline.configuration.playbackDevice = device;
    return PARLO_OK;
}

void playbackTearDown(DSoundPipeline& pipeline) {
    if (pipeline.playbackThread != nullptr) {
        SetEvent(pipeline.playbackStopEvent);
        WaitForSingleObject(pipeline.playbackThread, INFINITE);
        CloseHandle(pipeline.playbackThread);
        pipeline.playbackThread = nullptr;
    }
    if (pipeline.playbackStopEvent != nullptr) {
        CloseHandle(pipeline.playbackStopEvent);
        pipeline.playbackStopEvent = nullptr;
    }
    if (pipeline.playbackBuffer != nullptr) {
        pipeline.playbackBuffer->Release();
        pipeline.playbackBuffer = nullptr;
    }
}

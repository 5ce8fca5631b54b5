/*
 * Moves samples between the playback ring and a DirectSound buffer: it reads the write cursor,
 * copies a run of the ring into the buffer, and zeroes a run. Positions and counts are in 16-bit
 * samples and are doubled to bytes for DirectSound. Every Lock, Unlock and GetCurrentPosition goes
 * through callWhileLost, and the callers trace any failure that remains.
 */
#include "playback_buffer.h"

#include <algorithm>
#include <cstring>

#include "dsound_pipeline.h"
#include "playback_ring.h"
#include "trace_log.h"

namespace {

constexpr int kAttempts = 3;
constexpr DWORD kSleepAfterAttemptMs = 1;

// Traces show the low 16 bits of a DirectSound result, which carry its code.
int resultCode(HRESULT result) { return static_cast<int>(result & 0xffff); }

// Up to three tries, each followed by a 1 ms sleep and a Restore, even after a call that
// succeeded; only DSERR_BUFFERLOST causes another try, and the last result is returned, which is
// still the lost error if all three tries were lost.
template <typename Call>
HRESULT callWhileLost(IDirectSoundBuffer* buffer, Call call) {
    HRESULT result = DS_OK;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        result = call();
        Sleep(kSleepAfterAttemptMs);
        buffer->Restore();
        if (result != DSERR_BUFFERLOST) break;
    }
    return result;
}

// The two regions Lock grants for a run that may wrap at the buffer's end.
struct LockedRegions {
    void* first = nullptr;
    DWORD firstBytes = 0;
    void* second = nullptr;
    DWORD secondBytes = 0;
};

HRESULT lockRun(IDirectSoundBuffer* buffer, int start, int count, LockedRegions* regions) {
    return callWhileLost(buffer, [&] {
        // Start and count are in samples, so start 100 with count 50 locks bytes 200 to 299; when
        // the run passes the buffer's end, Lock returns the wrapped part as the second region.
        return buffer->Lock(2 * start, 2 * count, &regions->first, &regions->firstBytes,
                            &regions->second, &regions->secondBytes, 0);
    });
}

HRESULT unlockRun(IDirectSoundBuffer* buffer, const LockedRegions& regions) {
    return callWhileLost(buffer, [&] {
        return buffer->Unlock(regions.first, regions.firstBytes, regions.second,
                              regions.secondBytes);
    });
}

void copyRun(void* region, DWORD regionBytes, const short* ring, const RingRun& run) {
    if (region == nullptr) return;
    // The copy is limited to the smaller of the region and the run, so a region larger than its
    // half of the ring's split is only partly written.
    std::memcpy(region, ring + run.start, std::min<DWORD>(regionBytes, 2 * run.count));
}

}  // namespace

int readWriteCursor(IDirectSoundBuffer* buffer) {
    DWORD play = 0;
    DWORD write = 0;
    const HRESULT result =
        callWhileLost(buffer, [&] { return buffer->GetCurrentPosition(&play, &write); });
    if (FAILED(result)) {
        TraceLog::log(kTraceErrors, "ERR: DSound GetCurrentPosition: %d", resultCode(result));
        return 0;
    }
    TraceLog::log(kTraceScheduling, "DSound cursors: play %d write %d", static_cast<int>(play / 2),
                  static_cast<int>(write / 2));
    // The write cursor in samples; a failed position read gives 0 after the error trace, the same
    // value as a real cursor at 0.
    return static_cast<int>(write / 2);
}

void writeRingToBuffer(IDirectSoundBuffer* buffer, const short* ring, int start, int count) {
    const int end = ringPosition(start + count - 1, kRingSamples);
    LockedRegions regions;
    const HRESULT result = lockRun(buffer, start, count, &regions);
    if (FAILED(result)) {
        TraceLog::log(kTraceErrors, "ERR: buf(%d->%d) -> dsound : %d", start, end,
                      resultCode(result));
        return;
    }
    const RingSplit split = splitRun(start, count, kRingSamples);
    copyRun(regions.first, regions.firstBytes, ring, split.first);
    copyRun(regions.second, regions.secondBytes, ring, split.second);
    unlockRun(buffer, regions);
    TraceLog::log(kTraceBufferWrites, "buf(%d->%d) -> dsound", start, end);
}

HRESULT clearBuffer(IDirectSoundBuffer* buffer, int start, int count) {
    LockedRegions regions;
    const HRESULT result = lockRun(buffer, start, count, &regions);
    if (FAILED(result)) {
        TraceLog::log(kTraceErrors, "ERR: Zero dsound buf(%d,%d): %d", start,
                      ringPosition(count + start - 1, kRingSamples), resultCode(result));
        return result;
    }
    if (regions.first != nullptr) std::memset(regions.first, 0, regions.firstBytes);
    if (regions.second != nullptr) std::memset(regions.second, 0, regions.secondBytes);
    return unlockRun(buffer, regions);
}

// playback-cost: what the receive path spends mixing one 294 ms block into the ring, and what
// one 50 ms pass of the playback thread costs while it holds the ring's lock: the arithmetic
// and copies alone (buffer in memory), and with the DirectSound calls on Wine's device, whose
// three 1 ms sleeps after the buffer calls make up most of it.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "dsound_pipeline.h"
#include "duration_tally.h"
#include "fake_sound_buffer.h"
#include "playback_buffer.h"
#include "playback_device.h"
#include "playback_ring.h"
#include "playback_scheduler.h"

namespace {

constexpr int kMixRuns = 2000;
constexpr int kPasses = 200;
constexpr int kAdvance = 1102;  // a steady 50 ms pass

void printRow(const char* what, const DurationTally& times, double periodMs) {
    std::printf("| %-34s | %9.4f | %9.4f | %8.3f %% |\n", what, times.meanMs(), times.worstMs,
                100.0 * times.meanMs() / periodMs);
}

DurationTally mixCost() {
    std::vector<short> ring(kRingSamples, 0);
    std::vector<float> block(kBlockSamples);
    for (int i = 0; i < kBlockSamples; ++i)
        block[i] = static_cast<float>(9000.0 * std::sin(0.285 * i));
    DurationTally times;
    for (int run = 0; run < kMixRuns; ++run) {
        // Positions walk round the ring, so a share of the runs wrap at its end.
        const int position = (run * 7919) % kRingSamples;
        const double start = nowMs();
        mixSamples(ring.data(), kRingSamples, position, block.data(), kBlockSamples);
        times.add(nowMs() - start);
    }
    return times;
}

// One pass as the playback thread makes it, on the given buffer, with a cursor that moves on
// by a steady advance.
DurationTally passCost(IDirectSoundBuffer* buffer, bool readCursor) {
    std::vector<short> ring(kRingSamples, 100);
    SchedulerState state;
    int safeWrite = -1;
    int cursor = 0;
    DurationTally times;
    for (int pass = 0; pass < kPasses; ++pass) {
        cursor = (cursor + kAdvance) % kRingSamples;
        const double start = nowMs();
        const int c = readCursor ? readWriteCursor(buffer) : cursor;
        const PassPlan plan = planPass(state, c, safeWrite);
        safeWrite = plan.safeWrite;
        if (plan.copy.count > 0)
            writeRingToBuffer(buffer, ring.data(), plan.copy.start, plan.copy.count);
        if (plan.clear.count > 0)
            clearRing(ring.data(), kRingSamples, plan.clear.start, plan.clear.count);
        if (pass > 0) times.add(nowMs() - start);  // the first pass copies nothing
        if (readCursor) Sleep(50);
    }
    return times;
}

bool realBuffer(IDirectSoundBuffer** buffer) {
    IDirectSound* device = nullptr;
    if (FAILED(sharedPlaybackDevice(&device))) return false;
    WAVEFORMATEX format = playbackFormat();
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(DSBUFFERDESC1);
    description.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    description.dwBufferBytes = 2 * kRingSamples;
    description.lpwfxFormat = &format;
    if (FAILED(device->CreateSoundBuffer(&description, buffer, nullptr))) return false;
    (*buffer)->Play(0, 0, DSBPLAY_LOOPING);
    return true;
}

}  // namespace

int main() {
    std::printf("Playback cost (times in ms; share of the period in which the work recurs)\n\n");
    std::printf("| %-34s | %9s | %9s | %10s |\n", "work", "mean ms", "worst ms", "of period");
    std::printf("|------------------------------------|-----------|-----------|------------|\n");
    printRow("mix one block (6480) into the ring", mixCost(), kPacketMilliseconds);

    FakeSoundBuffer memory(2 * kRingSamples);
    printRow("pass, buffer in memory", passCost(&memory, false), 50.0);

    IDirectSoundBuffer* buffer = nullptr;
    if (realBuffer(&buffer)) {
        printRow("pass, Wine DirectSound buffer", passCost(buffer, true), 50.0);
        buffer->Release();
    } else {
        std::printf("| %-34s | %9s | %9s | %10s |\n", "pass, Wine DirectSound buffer", "-", "-",
                    "no device");
    }
    std::printf(
        "\nA pass holds the ring's lock for its whole time; the receive path waits for "
        "it at most that long.\n");
    return 0;
}

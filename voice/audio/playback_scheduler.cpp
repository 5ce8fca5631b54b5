/*
 * Turns each write-cursor reading into a pass plan and keeps its positions in one process-wide
 * SchedulerState. The first pass after start only places lastWrite and safeWrite ahead of the
 * cursor and copies nothing. Later passes where the cursor moved forward copy from lastWrite and
 * move it on by the advance. A cursor that stood still or moved back copies nothing and leaves
 * safeWrite as it was.
 */
#include "playback_scheduler.h"

#include <algorithm>

#include "dsound_pipeline.h"
#include "trace_log.h"

namespace {

// Samples at 22050 Hz.
constexpr int kFirstWriteLead = 3307;      // 150 ms
constexpr int kFirstSafeWriteLead = 4409;  // 200 ms
constexpr int kMargin = 2205;              // 100 ms
constexpr int kPassesPerMinMaxLine = 20;

PassPlan firstPass(SchedulerState& state, int c) {
    PassPlan plan;
    state.lastWrite = ringPosition(c + kFirstWriteLead, kRingSamples);
    plan.safeWrite = ringPosition(c + kFirstSafeWriteLead, kRingSamples);
    TraceLog::log(kTraceScheduling, "initial latency: %d (samples). lastWrite: %d safeWrite: %d",
                  kFirstWriteLead, state.lastWrite, plan.safeWrite);
    return plan;
}

void noteAdvance(SchedulerState& state, int advance) {
    state.smallestAdvance = std::min(state.smallestAdvance, advance);
    state.largestAdvance = std::max(state.largestAdvance, advance);
    // A line is traced once more than 20 passes have gone by since the last one, so one line every
    // 21 passes.
    if (++state.passCounter > kPassesPerMinMaxLine) {
        TraceLog::log(kTraceScheduling, "Scheduling min/max: %d, %d", state.smallestAdvance,
                      state.largestAdvance);
        state.passCounter = 0;
    }
}

// Copies twice the advance from lastWrite, so the second half of each copy is copied again by
// the next pass and audio mixed late still gets out.
PassPlan advancingPass(SchedulerState& state, int c, int advance) {
    noteAdvance(state, advance);
    PassPlan plan;
    // Example: cursor 1000 with an advance of 1103 (50 ms) gives 1000 + 2206 + 2205 = 5411.
    plan.safeWrite = ringPosition(c + 2 * advance + kMargin, kRingSamples);
    TraceLog::log(kTraceScheduling, "safe write position: %d", plan.safeWrite);

    int start = state.lastWrite;
    if (ringDistance(c, state.lastWrite, kRingSamples) < 0) {
        // The thread was starved and the cursor overtook what was committed.
        TraceLog::log(kTraceScheduling, "--skip-%d..%d ", c, state.lastWrite);
        start = ringPosition(c + kMargin, kRingSamples);
    }
    plan.copy = {start, 2 * advance};
    // The clear starts at the old lastWrite even after a skip. It covers only the first half of
    // the copy, the half that the next pass does not copy again.
    plan.clear = {state.lastWrite, advance};
    state.lastWrite = ringPosition(start + advance, kRingSamples);
    return plan;
}

}  // namespace

SchedulerState& processSchedulerState() {
    static SchedulerState state;
    return state;
}

PassPlan planPass(SchedulerState& state, int writeCursor, int safeWrite) {
    PassPlan plan;
    plan.safeWrite = safeWrite;
    if (state.lastCursor == -1) {
        plan = firstPass(state, writeCursor);
    } else {
        const int advance = ringDistance(state.lastCursor, writeCursor, kRingSamples);
        if (advance > 0) plan = advancingPass(state, writeCursor, advance);
    }
    state.lastCursor = writeCursor;
    return plan;
}

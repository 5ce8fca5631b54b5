// One pass of the playback thread as plain logic: where the ring goes into the DirectSound
// buffer, what is cleared, and the safeWrite it publishes, from the write cursor it read.
#include "playback_scheduler.h"

#include <gtest/gtest.h>

namespace {

// Ring length in samples; the expected positions below wrap at this value.
constexpr int kRing = 44100;

// Compares one run against an expected start and count.
void expectRun(const RingRun& run, int start, int count) {
    EXPECT_EQ(run.start, start);
    EXPECT_EQ(run.count, count);
}

// A scheduler that has made its first pass at cursor 1000.
SchedulerState afterFirstPass() {
    // Passing -1 as the published safeWrite on a fresh state makes this the first pass. That pass
    // only sets the leads: lastWrite becomes 4307 and safeWrite 5409.
    SchedulerState state;
    planPass(state, 1000, -1);
    return state;
}

// On the first pass both leads count from the cursor that was read: lastWrite = 1000 + 3307 and
// safeWrite = 1000 + 4409. Nothing is copied or cleared yet.
TEST(SchedulerFirstPass, SetsTheLeadsFromTheCursorAndCopiesNothing) {
    SchedulerState state;
    const PassPlan plan = planPass(state, 1000, -1);
    EXPECT_EQ(state.lastWrite, 1000 + 3307);
    EXPECT_EQ(plan.safeWrite, 1000 + 4409);
    EXPECT_EQ(state.lastCursor, 1000);
    EXPECT_EQ(plan.copy.count, 0);
    EXPECT_EQ(plan.clear.count, 0);
}

TEST(SchedulerFirstPass, LeadsWrapAtTheRingsEnd) {
    SchedulerState state;
    // Here 42000 + 3307 = 45307, which wraps to 1207, and 42000 + 4409 wraps to 2309.
    const PassPlan plan = planPass(state, 42000, -1);
    EXPECT_EQ(state.lastWrite, 42000 + 3307 - kRing);
    EXPECT_EQ(plan.safeWrite, 42000 + 4409 - kRing);
}

TEST(SchedulerStandingCursor, DoesNothingButNoteTheCursor) {
    // Each cursor is taken as no advance: one unchanged, one moved back by 100, and one moved back
    // by 22049, which is still less than half a ring. In every case only lastCursor changes, and
    // the safeWrite passed in comes back as it was.
    for (int cursor : {1000, 900, 1000 - 22049}) {
        SchedulerState state = afterFirstPass();
        const SchedulerState before = state;
        const PassPlan plan = planPass(state, (cursor + kRing) % kRing, 5409);
        EXPECT_EQ(plan.safeWrite, 5409) << cursor;
        EXPECT_EQ(plan.copy.count, 0) << cursor;
        EXPECT_EQ(plan.clear.count, 0) << cursor;
        EXPECT_EQ(state.lastWrite, before.lastWrite) << cursor;
        EXPECT_EQ(state.passCounter, 0) << cursor;
        EXPECT_EQ(state.lastCursor, (cursor + kRing) % kRing) << cursor;
    }
}

TEST(SchedulerSteadyPass, CopiesTwiceTheAdvanceAndKeepsTheLead) {
    SchedulerState state = afterFirstPass();
    // An advance of 1102 copies twice that, 2204, from lastWrite 4307. It clears the 1102 samples
    // starting there and moves lastWrite by the advance, so lastWrite stays 3307 ahead of the
    // cursor.
    const PassPlan plan = planPass(state, 1000 + 1102, 5409);
    expectRun(plan.copy, 4307, 2204);
    expectRun(plan.clear, 4307, 1102);
    EXPECT_EQ(state.lastWrite, 4307 + 1102);
    EXPECT_EQ(state.lastWrite - state.lastCursor, 3307);
    // safeWrite falls on the end of the run just copied.
    EXPECT_EQ(plan.safeWrite, 2102 + 2 * 1102 + 2205);
    EXPECT_EQ(plan.safeWrite, plan.copy.start + plan.copy.count);
}

TEST(SchedulerSteadyPass, AdvanceAcrossTheRingsEndCounts) {
    SchedulerState state;
    // The cursor moves from 44000 to 100, which the ring distance counts as an advance of 200.
    // That gives a copy of 400 from the old lastWrite and a safeWrite of 100 + 400 + 2205.
    planPass(state, 44000, -1);
    const int firstLastWrite = state.lastWrite;
    const PassPlan plan = planPass(state, 100, 0);
    EXPECT_EQ(state.largestAdvance, 200);
    expectRun(plan.copy, firstLastWrite, 400);
    EXPECT_EQ(plan.safeWrite, 100 + 400 + 2205);
}

TEST(SchedulerStarvedThread, SkipsToAMarginAheadOfTheCursorButClearsFromTheOldPosition) {
    SchedulerState state = afterFirstPass();  // lastWrite 4307
    // lastWrite 4307 has fallen behind cursor 6000, so the advance is 5000. The copy restarts at
    // 8205 with length 10000, while the clear still starts at the old 4307. lastWrite becomes 8205
    // + 5000.
    const PassPlan plan = planPass(state, 6000, 5409);
    expectRun(plan.copy, 6000 + 2205, 2 * 5000);
    expectRun(plan.clear, 4307, 5000);
    EXPECT_EQ(state.lastWrite, 6000 + 2205 + 5000);
    EXPECT_EQ(plan.safeWrite, 6000 + 10000 + 2205);
}

TEST(SchedulerStarvedThread, ALastWriteJustAtTheCursorIsNotSkipped) {
    SchedulerState state = afterFirstPass();
    // A lastWrite equal to the cursor is not behind it, so the copy starts at lastWrite itself.
    const PassPlan plan = planPass(state, 4307, 5409);
    EXPECT_EQ(plan.copy.start, 4307);
}

TEST(SchedulerExtremes, TrackSmallestAndLargestAdvanceAndCountToTwentyOne) {
    SchedulerState state = afterFirstPass();
    int cursor = 1000;
    // Indexed by pass % 4, the passes advance 900, 1500, 1102, 1102, 900 and so on. The counter
    // reaches 20 and is back at 0 on pass 21.
    const int advances[] = {1102, 900, 1500, 1102};
    for (int pass = 1; pass <= 21; ++pass) {
        cursor = (cursor + advances[pass % 4]) % kRing;
        planPass(state, cursor, 0);
        EXPECT_EQ(state.passCounter, pass == 21 ? 0 : pass);
    }
    EXPECT_EQ(state.smallestAdvance, 900);
    EXPECT_EQ(state.largestAdvance, 1500);
    planPass(state, cursor, 0);  // no advance: not a counted pass
    EXPECT_EQ(state.passCounter, 0);
}

// The process-wide state is one object. It starts with both positions at -1, with smallestAdvance
// at 100000 and largestAdvance at 0, so the first measured advance replaces both extremes.
TEST(SchedulerProcessState, IsOneObjectStartingUnmeasured) {
    SchedulerState& state = processSchedulerState();
    EXPECT_EQ(&state, &processSchedulerState());
    EXPECT_EQ(state.lastCursor, -1);
    EXPECT_EQ(state.lastWrite, -1);
    EXPECT_EQ(state.smallestAdvance, 100000);
    EXPECT_EQ(state.largestAdvance, 0);
}

}  // namespace

// What one pass of a playback thread does with the write cursor it read: where the ring is
// copied to the DirectSound buffer, which ring samples are cleared, and the new safeWrite.
// Plain logic on the scheduler's positions, so it is tested without devices.
#pragma once

#include "playback_ring.h"

// Shared by all pipelines and kept for the life of the process: a later pipeline or a
// re-created buffer carries on from the positions the earlier one left.
struct SchedulerState {
    int lastWrite = -1;   // ring position up to which audio is committed to DirectSound
    int lastCursor = -1;  // write cursor of the previous pass; -1 = no pass yet
    int smallestAdvance = 100000;
    int largestAdvance = 0;
    int passCounter = 0;  // passes since the last min/max trace
};

SchedulerState& processSchedulerState();

struct PassPlan {
    int safeWrite = -1;
    RingRun copy;   // ring to buffer, same positions; count 0 = nothing
    RingRun clear;  // ring samples to zero afterwards
};

// Advances the state by one pass at the write cursor (in samples) and traces the scheduling
// lines. safeWrite is the pipeline's current value, kept when the cursor has not advanced.
PassPlan planPass(SchedulerState& state, int writeCursor, int safeWrite);

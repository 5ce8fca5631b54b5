// The playback side's calls on its DirectSound buffer, on a buffer in memory: copies that wrap,
// the retries of a lost buffer, and failures that leave the buffer alone.
#include "playback_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_sound_buffer.h"

namespace {

// The ring length in samples. Each fake buffer is built from 2 * kRing, and the cursor cases below
// read a byte cursor of 2 * 2323 back as sample 2323, so one 16-bit sample takes two bytes of
// buffer.
constexpr int kRing = 44100;

using Calls = std::vector<std::string>;

// Each sample gets a value from 1 to 30000, never 0. A copied sample therefore always differs from
// an untouched sample of the fresh fake, which reads 0.
std::vector<short> numberedRing() {
    std::vector<short> ring(kRing);
    for (int i = 0; i < kRing; ++i) ring[i] = static_cast<short>(i % 30000 + 1);
    return ring;
}

// A run of 2200 samples from 43000 fills 1100 samples up to the end at 44100 and the other 1100 at
// 0..1099. Each sample lands at its own index, and everything outside the run must stay 0.
TEST(BufferWriting, ARunAcrossTheEndFillsBothRegionsAtTheSamePositions) {
    FakeSoundBuffer buffer(2 * kRing);
    const std::vector<short> ring = numberedRing();
    writeRingToBuffer(&buffer, ring.data(), 43000, 2200);
    for (int i = 0; i < kRing; ++i) {
        const bool inRun = i >= 43000 || i < 1100;
        ASSERT_EQ(buffer.sample(i), inRun ? ring[i] : 0) << "sample " << i;
    }
    // One Lock and one Unlock are enough here. The expected log still has a Restore after each of
    // them, although no buffer was lost.
    EXPECT_EQ(buffer.calls, (Calls{"Lock", "Restore", "Unlock", "Restore"}));
}

TEST(BufferWriting, ALostBufferIsTriedThreeTimesWithARestoreAfterEach) {
    FakeSoundBuffer buffer(2 * kRing);
    const std::vector<short> ring = numberedRing();
    // The first two Locks report a lost buffer, and the third is expected to succeed. So the
    // sample at 10 is written after three Lock/Restore pairs.
    buffer.lockResults = {DSERR_BUFFERLOST, DSERR_BUFFERLOST};
    writeRingToBuffer(&buffer, ring.data(), 10, 5);
    EXPECT_EQ(buffer.calls, (Calls{"Lock", "Restore", "Lock", "Restore", "Lock", "Restore",
                                   "Unlock", "Restore"}));
    EXPECT_EQ(buffer.sample(10), ring[10]);
}

TEST(BufferWriting, ABufferStillLostAfterThreeAttemptsIsLeftAlone) {
    FakeSoundBuffer buffer(2 * kRing);
    const std::vector<short> ring = numberedRing();
    // Only three attempts are made, so the queued DS_OK is never reached and no Unlock appears.
    buffer.lockResults = {DSERR_BUFFERLOST, DSERR_BUFFERLOST, DSERR_BUFFERLOST, DS_OK};
    writeRingToBuffer(&buffer, ring.data(), 10, 5);
    EXPECT_EQ(buffer.calls, (Calls{"Lock", "Restore", "Lock", "Restore", "Lock", "Restore"}));
    EXPECT_EQ(buffer.sample(10), 0);
}

TEST(BufferWriting, AnotherFailureIsNotRetried) {
    FakeSoundBuffer buffer(2 * kRing);
    const std::vector<short> ring = numberedRing();
    // A failure other than a lost buffer stops after one attempt, with no Unlock and no write.
    buffer.lockResults = {DSERR_INVALIDPARAM};
    writeRingToBuffer(&buffer, ring.data(), 10, 5);
    EXPECT_EQ(buffer.calls, (Calls{"Lock", "Restore"}));
    EXPECT_EQ(buffer.sample(10), 0);
}

TEST(BufferClearing, ZeroesTheRunAndReportsUnlocksResult) {
    FakeSoundBuffer buffer(2 * kRing);
    // Filling every byte with 0x11 makes each sample 0x1111, so zeroed samples stand out.
    std::fill(buffer.data.begin(), buffer.data.end(), 0x11);
    buffer.unlockResults = {DSERR_INVALIDCALL};
    // A run of 200 from 44000 clears 44000..44099 and 0..99. The zeros are expected even though
    // Unlock fails, and its error is the return value.
    EXPECT_EQ(clearBuffer(&buffer, 44000, 200), DSERR_INVALIDCALL);
    for (int i = 0; i < kRing; ++i) {
        const bool inRun = i >= 44000 || i < 100;
        ASSERT_EQ(buffer.sample(i), inRun ? 0 : 0x1111) << "sample " << i;
    }
}

TEST(BufferClearing, AFailedLockIsReportedAndNothingIsCleared) {
    FakeSoundBuffer buffer(2 * kRing);
    std::fill(buffer.data.begin(), buffer.data.end(), 0x11);
    // Three lost Locks use up every attempt, so the error comes back and sample 0 keeps 0x1111.
    buffer.lockResults = {DSERR_BUFFERLOST, DSERR_BUFFERLOST, DSERR_BUFFERLOST};
    EXPECT_EQ(clearBuffer(&buffer, 0, kRing), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer.sample(0), 0x1111);
}

TEST(CursorReading, GivesTheWriteCursorInSamples) {
    FakeSoundBuffer buffer(2 * kRing);
    buffer.playCursorBytes = 2 * 1000;
    // Both cursors are in bytes, and only the write cursor, halved, comes back. The play cursor of
    // 1000 has no effect.
    buffer.writeCursorBytes = 2 * 2323;
    EXPECT_EQ(readWriteCursor(&buffer), 2323);
}

TEST(CursorReading, AFailureCountsAsCursorZero) {
    FakeSoundBuffer buffer(2 * kRing);
    buffer.writeCursorBytes = 2 * 2323;
    buffer.positionResults = {DSERR_INVALIDCALL};
    EXPECT_EQ(readWriteCursor(&buffer), 0);
    // Two losses followed by success are retried like a Lock, so the cursor is read as 2323 rather
    // than 0.
    buffer.positionResults = {DSERR_BUFFERLOST, DSERR_BUFFERLOST};
    EXPECT_EQ(readWriteCursor(&buffer), 2323);
}

}  // namespace

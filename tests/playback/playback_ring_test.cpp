// The ring arithmetic under every ring access: distances the short way round, runs split at
// the wrap, and mixing that saturates.
#include "playback_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kRing = 44100;

// One case for ringDistance: a pair of ring positions and the signed step expected to lead from
// the first to the second.
struct DistanceCase {
    int from;
    int to;
    int expected;
};

class RingDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(RingDistance, IsTheShortWayRound) {
    const DistanceCase& c = GetParam();
    EXPECT_EQ(ringDistance(c.from, c.to, kRing), c.expected);
}

// For example, from 44000 to 100 is +200 across the end, not -43900. At exactly half a ring the
// sign depends on direction, as the inline comment below notes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RingDistance,
    ::testing::Values(DistanceCase{44000, 100, 200}, DistanceCase{100, 44000, -200},
                      DistanceCase{0, 0, 0}, DistanceCase{5, 6, 1}, DistanceCase{6, 5, -1},
                      // Exactly half a ring: +22050 counts as behind,
                      // -22050 as ahead.
                      DistanceCase{0, 22050, -22050}, DistanceCase{22050, 0, 22050},
                      DistanceCase{0, 22049, 22049}, DistanceCase{22049, 0, -22049},
                      DistanceCase{0, 22051, -22049}, DistanceCase{22051, 0, 22049},
                      DistanceCase{0, 44099, -1}, DistanceCase{44099, 0, 1}));

// Checks all 100 pairs of a 10-sample ring. Each distance must lie within ±5 and must lead from
// `from` back to `to`.
TEST(RingDistanceRange, StaysWithinHalfARingForAllPairsOfASmallRing) {
    constexpr int kSmall = 10;  // even, like 44100
    for (int from = 0; from < kSmall; ++from)
        for (int to = 0; to < kSmall; ++to) {
            const int d = ringDistance(from, to, kSmall);
            EXPECT_GE(d, -kSmall / 2);
            EXPECT_LE(d, kSmall / 2);
            // Taking the remainder twice keeps negative sums in range. For example, from 2 with d
            // = -5 gives -3, then (-3 + 10) % 10 = 7.
            EXPECT_EQ(((from + d) % kSmall + kSmall) % kSmall, to);
        }
}

// ringPosition behaves as a floor modulo: -1 maps to 44099, and -44101 also maps to 44099, not to
// -1.
TEST(RingPosition, IsTheRemainderAlsoForNegativeValues) {
    EXPECT_EQ(ringPosition(0, kRing), 0);
    EXPECT_EQ(ringPosition(44100, kRing), 0);
    EXPECT_EQ(ringPosition(44101, kRing), 1);
    EXPECT_EQ(ringPosition(-1, kRing), 44099);
    EXPECT_EQ(ringPosition(-44100, kRing), 0);
    EXPECT_EQ(ringPosition(-44101, kRing), 44099);
}

// The expected two pieces of a run split at the ring's end. The second piece's start only matters
// when it holds samples.
struct SplitCase {
    int start;
    int count;
    RingRun first;
    RingRun second;
};

class RingSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RingSplitting, BreaksTheRunAtTheEnd) {
    const SplitCase& c = GetParam();
    const RingSplit split = splitRun(c.start, c.count, kRing);
    EXPECT_EQ(split.first.start, c.first.start);
    EXPECT_EQ(split.first.count, c.first.count);
    EXPECT_EQ(split.second.count, c.second.count);
    // An empty second run may carry any start, so its start is only checked when the count is
    // above zero.
    if (c.second.count > 0) {
        EXPECT_EQ(split.second.start, 0);
    }
}

// A few traces: 37621 + 6480 = 44101, so one sample spills to index 0. A whole ring from 22050
// splits into two halves of 22050. A count of 0 gives an empty first run at the given start.
INSTANTIATE_TEST_SUITE_P(
    Cases, RingSplitting,
    ::testing::Values(
        SplitCase{43000, 2200, {43000, 1100}, {0, 1100}}, SplitCase{0, 6480, {0, 6480}, {0, 0}},
        SplitCase{37620, 6480, {37620, 6480}, {0, 0}},  // ends on the last sample
        SplitCase{37621, 6480, {37621, 6479}, {0, 1}}, SplitCase{44099, 1, {44099, 1}, {0, 0}},
        SplitCase{44099, 2, {44099, 1}, {0, 1}}, SplitCase{0, 44100, {0, 44100}, {0, 0}},
        SplitCase{22050, 44100, {22050, 22050}, {0, 22050}}, SplitCase{100, 0, {100, 0}, {0, 0}}));

// One case for mixSamples: the sample already in the ring, the float added to it, and the short
// expected afterwards.
struct MixCase {
    short old;
    float added;
    short expected;
};

class RingMixing : public ::testing::TestWithParam<MixCase> {};

// The sum is truncated toward zero: 1.9 gives 1 and -1.9 gives -1. It clamps to ±32767, so -32768
// is never produced, and a NaN addend leaves the old sample unchanged.
TEST_P(RingMixing, TruncatesTowardZeroAndSaturatesSymmetrically) {
    const MixCase& c = GetParam();
    std::vector<short> ring(kRing, 0);
    ring[500] = c.old;
    mixSamples(ring.data(), kRing, 500, &c.added, 1);
    EXPECT_EQ(ring[500], c.expected);
}

// For example, 32767 - 1.5 = 32765.5 truncates to 32765. And 100 + 32667 lands exactly on 32767
// without clamping.
INSTANTIATE_TEST_SUITE_P(
    Cases, RingMixing,
    ::testing::Values(MixCase{30000, 30000.0f, 32767}, MixCase{-30000, -30000.0f, -32767},
                      MixCase{0, 1.9f, 1}, MixCase{0, -1.9f, -1}, MixCase{0, 0.99f, 0},
                      MixCase{0, -32768.0f, -32767}, MixCase{-32767, -1.0f, -32767},
                      MixCase{32767, -1.5f, 32765}, MixCase{100, 32667.0f, 32767},
                      MixCase{100, 1e30f, 32767}, MixCase{100, -1e30f, -32767},
                      MixCase{100, std::numeric_limits<float>::infinity(), 32767},
                      MixCase{100, std::numeric_limits<float>::quiet_NaN(), 100}));

// Four samples from 44098 land on 44098, 44099, 0 and 1, and they add to what is there: 0+1, 7+2,
// -7+3 and 0+4. The neighbours 44097 and 2 stay 0.
TEST(RingMixingRuns, WrapsAtTheEndAndAddsToWhatIsThere) {
    std::vector<short> ring(kRing, 0);
    ring[44099] = 7;
    ring[0] = -7;
    std::vector<float> samples = {1.0f, 2.0f, 3.0f, 4.0f};
    mixSamples(ring.data(), kRing, 44098, samples.data(), 4);
    EXPECT_EQ(ring[44097], 0);
    EXPECT_EQ(ring[44098], 1);
    EXPECT_EQ(ring[44099], 9);
    EXPECT_EQ(ring[0], -4);
    EXPECT_EQ(ring[1], 4);
    EXPECT_EQ(ring[2], 0);
}

// A start of -1 is taken as 44099, and a start of 44103 as 3.
TEST(RingMixingRuns, APositionOutsideTheRingIsTakenModuloItsLength) {
    std::vector<short> ring(kRing, 0);
    const float sample = 5.0f;
    mixSamples(ring.data(), kRing, -1, &sample, 1);
    mixSamples(ring.data(), kRing, 44100 + 3, &sample, 1);
    EXPECT_EQ(ring[44099], 5);
    EXPECT_EQ(ring[3], 5);
}

// Clearing splits the run the same way mixing does: 1100 samples at the end and 1100 from index 0.
// All other samples keep their 1.
TEST(RingClearing, ZeroesExactlyTheRunAcrossTheEnd) {
    std::vector<short> ring(kRing, 1);
    clearRing(ring.data(), kRing, 43000, 2200);
    for (int i = 0; i < kRing; ++i) {
        const bool inRun = i >= 43000 || i < 1100;
        ASSERT_EQ(ring[i], inRun ? 0 : 1) << "sample " << i;
    }
}

}  // namespace

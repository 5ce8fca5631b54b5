// Record-volume gain and the 3:1 decimating filter that turn a capture block into the encoder's
// input.
#include "block_conditioning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lowpass_taps.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFullScale = 32767;

std::vector<short> sineBlock(double frequency, int amplitude) {
    std::vector<short> block(kBlockSamples);
    for (int n = 0; n < kBlockSamples; ++n)
        block[n] = static_cast<short>(
            std::lround(amplitude * std::sin(2 * kPi * frequency * n / kSampleRate)));
    return block;
}

std::vector<short> condition(const std::vector<short>& block, int recordVolume) {
    std::vector<short> out(kCodecBlockSamples);
    conditionBlock(block.data(), recordGain(recordVolume), out.data());
    return out;
}

TEST(RecordGain, FollowsTheCubicCurve) {
    struct Case {
        int volume;
        float gain;
    };
    for (const Case& c : {Case{0, 0.001f}, Case{128, 0.1095f}, Case{255, 0.858f}})
        EXPECT_NEAR(recordGain(c.volume), c.gain, 0.0005f) << "volume " << c.volume;
}

TEST(ConditionBlock, FullScaleSineAtDefaultVolume) {
    const std::vector<short> block = sineBlock(100.0, kFullScale);
    const std::vector<short> out = condition(block, 128);
    const float gain = recordGain(128);

    // The first six outputs come straight from the input, without the filter's gain.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], static_cast<short>(block[3 * i] * static_cast<double>(gain))) << i;

    // From then on the passband gain of about 1.56 lifts the sine to about 0.172 of full scale.
    int peak = 0;
    for (int i = 6; i < kCodecBlockSamples; ++i) peak = std::max(peak, std::abs(out[i]));
    EXPECT_NEAR(peak / static_cast<double>(kFullScale), 0.172, 0.003);
}

TEST(ConditionBlock, ClampsInsideSixteenBitsAtFullVolume) {
    // A full-scale square wave at the top volume would reach about 43900 after the filter.
    std::vector<short> block(kBlockSamples);
    for (int n = 0; n < kBlockSamples; ++n) block[n] = (n / 110) % 2 ? -32768 : kFullScale;
    const std::vector<short> out = condition(block, 255);
    int highest = 0;
    int lowest = 0;
    for (short sample : out) {
        highest = std::max<int>(highest, sample);
        lowest = std::min<int>(lowest, sample);
    }
    EXPECT_EQ(highest, 32700);
    EXPECT_EQ(lowest, -32700);
}

TEST(ConditionBlock, ImpulseMeetsEveryThirdTapInOrder) {
    // Output i sums block[3i - k] * h[k]: an impulse at 30 meets taps 0, 3, 6, 9, 12, 15 at
    // outputs 10 to 15 and nothing else.
    std::vector<short> block(kBlockSamples, 0);
    block[30] = 10000;
    const std::vector<short> out = condition(block, 255);
    const double gain = recordGain(255);
    for (int i = 0; i < kCodecBlockSamples; ++i) {
        const int k = 3 * i - 30;
        const short expected =
            k >= 0 && k < kLowpassTaps ? static_cast<short>(10000 * kLowpassTap[k] * gain) : 0;
        EXPECT_EQ(out[i], expected) << "output " << i;
    }
}

TEST(ConditionBlock, KeepsNoStateBetweenBlocks) {
    const std::vector<short> loud = sineBlock(700.0, 20000);
    const std::vector<short> quiet = sineBlock(300.0, 500);
    const std::vector<short> alone = condition(quiet, 200);
    condition(loud, 200);
    EXPECT_EQ(condition(quiet, 200), alone);
}

}  // namespace

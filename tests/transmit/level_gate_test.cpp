// The voice-activation gate over sequences of captured blocks. Each block is written as one
// letter and each decision as one mark, so a case reads like the transmission it gives.
#include "level_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline.h"

namespace {

constexpr int kSubBlockSamples = kBlockSamples / 6;

// Square waves of the given amplitude per sub-block: level = ln(amplitude^2).
std::vector<short> blockOf(const int (&amplitudes)[6]) {
    std::vector<short> block(kBlockSamples);
    for (int n = 0; n < kBlockSamples; ++n) {
        const int amplitude = amplitudes[n / kSubBlockSamples];
        block[n] = static_cast<short>(n % 2 ? -amplitude : amplitude);
    }
    return block;
}

// q quiet (level 6.8), m a little louder (7.4), L loud (16.0), s digital silence (within +-1),
// r rising: a quiet first sub-block, then loud.
std::vector<short> blockFor(char letter) {
    switch (letter) {
        case 'q':
            return blockOf({30, 30, 30, 30, 30, 30});
        case 'm':
            return blockOf({40, 40, 40, 40, 40, 40});
        case 'L':
            return blockOf({3000, 3000, 3000, 3000, 3000, 3000});
        case 's':
            return blockOf({1, 1, 1, 1, 1, 1});
        case 'r':
            return blockOf({30, 3000, 3000, 3000, 3000, 3000});
    }
    ADD_FAILURE() << "no block for " << letter;
    return {};
}

// '-' not sent, 'S' sent, 'E' not sent and the transmission ended.
std::string run(const std::string& blocks) {
    std::string marks;
    for (char letter : blocks) {
        const std::vector<short> block = blockFor(letter);
        const GateDecision decision = gateBlock(block.data());
        EXPECT_FALSE(decision.send && decision.end) << "block " << marks.size();
        marks += decision.end ? 'E' : decision.send ? 'S' : '-';
    }
    return marks;
}

// As a fresh voice-activated start after a stop.
void startVoiceActivated(int detectLevel) {
    setGateThreshold(detectLevel);
    setVoiceActivation(true);
    closeGate();
    resetGateForStart();
}

struct GateCase {
    const char* name;
    int detectLevel;
    const char* blocks;
    const char* marks;
};

class GateSequence : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateSequence, SendsAndEndsAsExpected) {
    const GateCase& c = GetParam();
    startVoiceActivated(c.detectLevel);
    EXPECT_EQ(run(c.blocks), c.marks);
}

const GateCase kGateCases[] = {
    // Opening on a short burst keeps one quiet packet; the second quiet packet ends it.
    {"ShortBurst", 128, "qqqLLqqqq", "---SSSE--"},
    // More than six loud packets after the opening one keep four quiet packets.
    {"LongTalk", 128, "qLLLLLLLLqqqqqq", "-SSSSSSSSSSSSE-"},
    {"SixLoudAfterOpeningKeepOne", 128, "qLLLLLLLqq", "-SSSSSSSSE"},
    // Loud packets in between do not reset the quiet count.
    {"QuietCountSpansLoudPackets", 128, "qLqLq", "-SSSE"},
    // Reopens after an end, with the short hang again.
    {"ReopensAfterEnd", 128, "qLLLLLLLLqqqqqLqq", "-SSSSSSSSSSSSESSE"},
    // The first packet measures the background from its own sub-blocks.
    {"FirstPacketRisingOpens", 128, "r", "S"},
    {"FirstPacketSteadyLoudStaysClosed", 128, "LL", "--"},
    {"SmallRiseBelowThreshold", 128, "qm", "--"},
    {"DetectLevelZeroOpensOnAnyRise", 0, "qm", "-S"},
    {"DetectLevelTopNeedsMoreThanTwelve", 255, "qL", "--"},
    {"DigitalSilenceNeverOpens", 0, "ssssssss", "--------"},
};

INSTANTIATE_TEST_SUITE_P(Gate, GateSequence, ::testing::ValuesIn(kGateCases),
                         [](const ::testing::TestParamInfo<GateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Gate, ContinuousModeSendsEveryBlock) {
    setVoiceActivation(false);
    resetGateForStart();
    EXPECT_EQ(run("qLsq"), "SSSS");
}

TEST(Gate, SwitchToContinuousWhileClosedSendsNextBlockWithoutEnd) {
    startVoiceActivated(128);
    EXPECT_EQ(run("qqq"), "---");
    setVoiceActivation(false);
    EXPECT_EQ(run("qq"), "SS");
}

TEST(Gate, StopClosesAndStartMeasuresBackgroundAfresh) {
    startVoiceActivated(128);
    EXPECT_EQ(run("qL"), "-S");
    // After stop and start the loud level is the new background.
    startVoiceActivated(128);
    EXPECT_EQ(run("LL"), "--");
}

}  // namespace

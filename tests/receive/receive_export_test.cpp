// Parlo_Receive through the real DLL, on pipelines without devices: which packets are taken,
// what the two host filters hear, and how the process-wide talker table shows through them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "parlo.h"

namespace {

// The flags argument both filters receive is a bit set: kFlagNew marks the first packet heard from
// a sender that the library does not yet know, and kFlagLast marks a packet sent with its last
// field set.
constexpr int kFlagNew = 1;
constexpr int kFlagLast = 2;

// One recorded filter call; seqArgument holds the compressed filter's seqInfo or the decoded
// filter's seqPosition, which differ in scale.
struct Heard {
    int senderA, senderB, streamInfo, seqArgument, flags;
    std::vector<unsigned char> payload;  // compressed filter only
    std::vector<float> samples;          // decoded filter only
};

// The filters are plain function pointers that cannot capture, so they write into these globals;
// SetUp clears them before each test.
std::vector<Heard> compressedCalls;
std::vector<Heard> decodedCalls;
// What the compressed filter returns; 1 stops the packet from reaching the decoded filter.
int compressedResult = 0;

int __cdecl compressedFilter(int length, const unsigned char* payload, Pipeline*, int a, int b,
                             int streamInfo, int seqInfo, int flags, int) {
    // Copies length bytes, since the payload pointer is only read during the call.
    compressedCalls.push_back({a, b, streamInfo, seqInfo, flags, {payload, payload + length}, {}});
    return compressedResult;
}

int __cdecl decodedFilter(int count, float* samples, Pipeline*, int a, int b, int streamInfo,
                          int seqPosition, int flags, int) {
    decodedCalls.push_back({a, b, streamInfo, seqPosition, flags, {}, {samples, samples + count}});
    return 0;
}

VoicePacket voicePacket(uint8_t stream, uint8_t seq, uint8_t last = 0) {
    VoicePacket packet = {};
    packet.last = last;
    packet.stream = stream;
    packet.seq = seq;
    // Seeding from the stream and seq pair gives each packet its own repeatable bytes; stream 9
    // and seq 4 seed with 9 * 256 + 4 = 2308.
    std::mt19937 random(stream * 256u + seq);
    for (unsigned char& byte : packet.payload) byte = static_cast<unsigned char>(random());
    return packet;
}

class ReceiveExport : public ::testing::Test {
  protected:
    void SetUp() override {
        Parlo_Init();  // configured or not, the library works
        compressedCalls.clear();
        decodedCalls.clear();
        compressedResult = 0;
        pipeline = create();
    }
    void TearDown() override {
        // Every pipeline create() made is destroyed before Parlo_Shutdown, the same order
        // ShutdownForgetsEverySender follows.
        for (Pipeline* p : pipelines) Parlo_DestroyPipeline(p);
        Parlo_Shutdown();
    }
    // A pipeline with neither playback nor recording device, with both filters installed and
    // recorded for TearDown.
    Pipeline* create() {
        PipelineConfig config = {};
        config.size = sizeof(config);
        config.noPlayback = 1;
        config.noRecording = 1;
        Pipeline* p = Parlo_CreatePipeline(&config);
        EXPECT_NE(p, nullptr);
        Parlo_SetPlaybackFilterCProc(p, compressedFilter, 0);
        Parlo_SetPlaybackFilterProc(p, decodedFilter, 0);
        pipelines.push_back(p);
        return p;
    }
    int receive(int a, int b, const VoicePacket& packet, Pipeline* p = nullptr) {
        return Parlo_Receive(a, b, &packet, PARLO_PACKET_BYTES, p != nullptr ? p : pipeline);
    }
    // The flags the compressed filter saw for the sender's next packet.
    int flagsOfNext(int a, const VoicePacket& packet) {
        EXPECT_EQ(receive(a, 0, packet), 0);
        return compressedCalls.back().flags;
    }

    Pipeline* pipeline = nullptr;
    std::vector<Pipeline*> pipelines;
};

// Any length but 85, including negative and huge ones, returns 1 and reaches no filter.
TEST_F(ReceiveExport, OnlyA85BytePacketIsTaken) {
    const VoicePacket packet = voicePacket(1, 1);
    for (int length : {0, 84, 86, -1, INT_MIN, INT_MAX, 85 * 1000}) {
        EXPECT_EQ(Parlo_Receive(1, 2, &packet, length, pipeline), 1) << length;
    }
    EXPECT_TRUE(compressedCalls.empty());
    EXPECT_EQ(Parlo_Receive(1, 2, &packet, 85, pipeline), 0);
    EXPECT_EQ(compressedCalls.size(), 1u);
}

TEST_F(ReceiveExport, ANullPacketIsRejected) {
    EXPECT_EQ(Parlo_Receive(1, 2, nullptr, 85, pipeline), 1);
    EXPECT_EQ(Parlo_Receive(1, 2, nullptr, 0, pipeline), 1);
    EXPECT_TRUE(compressedCalls.empty());
}

// Sender numbers pass through unchanged, even -1 and INT_MAX. The compressed filter gets 81
// payload bytes; the decoded filter gets 6480 samples at position seq * 6480, so seq 5 gives
// 32400.
TEST_F(ReceiveExport, APipelineWithoutPlaybackStillDecodesAndCallsBothFilters) {
    const VoicePacket first = voicePacket(9, 4);
    EXPECT_EQ(receive(-1, 0x7fffffff, first), 0);
    EXPECT_EQ(receive(-1, 0x7fffffff, voicePacket(9, 5)), 0);
    EXPECT_EQ(receive(-1, 0x7fffffff, voicePacket(9, 6, 1)), 0);
    ASSERT_EQ(compressedCalls.size(), 3u);
    ASSERT_EQ(decodedCalls.size(), 3u);

    const Heard& c = compressedCalls[0];
    EXPECT_EQ(c.senderA, -1);
    EXPECT_EQ(c.senderB, 0x7fffffff);
    EXPECT_EQ(c.streamInfo, 9);
    EXPECT_EQ(c.seqArgument, 4);
    EXPECT_EQ(c.flags, kFlagNew);
    ASSERT_EQ(c.payload.size(), 81u);
    EXPECT_EQ(std::memcmp(c.payload.data(), first.payload, 81), 0);

    EXPECT_EQ(decodedCalls[0].seqArgument, 4 * 6480);
    EXPECT_EQ(decodedCalls[1].seqArgument, 5 * 6480);
    EXPECT_EQ(decodedCalls[1].flags, 0);
    EXPECT_EQ(decodedCalls[2].flags, kFlagLast);
    ASSERT_EQ(decodedCalls[0].samples.size(), 6480u);
    double energy = 0.0;
    for (float s : decodedCalls[0].samples) energy += static_cast<double>(s) * s;
    EXPECT_GT(energy, 0.0) << "a voice packet decodes to sound";
    const std::vector<float>& silent = decodedCalls[2].samples;
    // Only samples from index 15 on are required to be silent in the packet marked last.
    for (size_t i = 15; i < silent.size(); ++i) ASSERT_EQ(silent[i], 0.0f) << i;
}

// A filter returning 1 skips decoding, yet Receive still returns 0 and the sender is remembered,
// so the second packet arrives without kFlagNew.
TEST_F(ReceiveExport, ASwallowedPacketIsStillTaken) {
    compressedResult = 1;
    EXPECT_EQ(receive(1, 1, voicePacket(1, 1)), 0);
    EXPECT_EQ(receive(1, 1, voicePacket(1, 2)), 0);
    EXPECT_TRUE(decodedCalls.empty());
    EXPECT_EQ(compressedCalls[1].flags, 0) << "the swallowed first packet still counted";
}

// Senders 2 to 9 fill a table of eight behind sender 1, which is then the least recently heard and
// is dropped.
TEST_F(ReceiveExport, ANinthSenderReplacesTheOneHeardLeastRecently) {
    const VoicePacket first = voicePacket(7, 1);
    EXPECT_EQ(flagsOfNext(1, first), kFlagNew);
    for (int sender = 2; sender <= 9; ++sender) receive(sender, 0, voicePacket(3, 1));
    EXPECT_EQ(flagsOfNext(1, voicePacket(7, 2)), kFlagNew) << "sender 1 was forgotten";
}

// Senders 2 to 8 sent only 84-byte packets, so they hold places in the table without having been
// heard; sender 9 takes sender 2's place even though sender 1 was heard earlier.
TEST_F(ReceiveExport, ASenderOfAWrongLengthPacketIsReplacedFirst) {
    EXPECT_EQ(flagsOfNext(1, voicePacket(7, 1)), kFlagNew);
    const VoicePacket packet = voicePacket(3, 1);
    for (int sender = 2; sender <= 8; ++sender)
        EXPECT_EQ(Parlo_Receive(sender, 0, &packet, 84, pipeline), 1);
    receive(9, 0, packet);  // replaces sender 2, never heard
    EXPECT_EQ(flagsOfNext(1, voicePacket(7, 2)), 0) << "sender 1 is still known";
    EXPECT_EQ(flagsOfNext(2, voicePacket(3, 2)), kFlagNew);
}

// Parlo_Shutdown then Parlo_Init empties the talker table, so sender 4 is new again at seq 3.
TEST_F(ReceiveExport, ShutdownForgetsEverySender) {
    EXPECT_EQ(flagsOfNext(4, voicePacket(7, 1)), kFlagNew);
    EXPECT_EQ(flagsOfNext(4, voicePacket(7, 2)), 0);
    for (Pipeline* p : pipelines) Parlo_DestroyPipeline(p);
    pipelines.clear();
    Parlo_Shutdown();
    Parlo_Init();
    pipeline = create();
    EXPECT_EQ(flagsOfNext(4, voicePacket(7, 3)), kFlagNew);
}

// The talker table belongs to the process, not to a pipeline: the second pipeline continues sender
// 5 with flags 0 and position 2 * 6480 = 12960.
TEST_F(ReceiveExport, PipelinesShareTheSendersNumbering) {
    Pipeline* other = create();
    EXPECT_EQ(receive(5, 5, voicePacket(3, 1)), 0);
    EXPECT_EQ(receive(5, 5, voicePacket(3, 2), other), 0);
    ASSERT_EQ(compressedCalls.size(), 2u);
    EXPECT_EQ(compressedCalls[1].flags, 0);
    EXPECT_EQ(decodedCalls[1].seqArgument, 2 * 6480);
}

// Byte counters are unwrapped: seq 255 then 0 gives 256, and decoded position 256 * 6480 =
// 1658880; stream 252 then 1 gives 257, and seq starts over at 1.
TEST_F(ReceiveExport, StreamAndSeqWrapsReachTheFilters) {
    receive(6, 6, voicePacket(252, 255));
    receive(6, 6, voicePacket(252, 0));
    receive(6, 6, voicePacket(1, 1));
    EXPECT_EQ(compressedCalls[1].seqArgument, 256);
    EXPECT_EQ(decodedCalls[1].seqArgument, 256 * 6480);
    EXPECT_EQ(compressedCalls[2].streamInfo, 257);
    EXPECT_EQ(compressedCalls[2].seqArgument, 1);
}

}  // namespace

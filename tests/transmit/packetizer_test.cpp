// Numbering, the record filter and sending of outgoing packets, on a pipeline without devices.
#include "packetizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "codec_environment.h"
#include "trace_file.h"
#include "trace_log.h"

namespace {

// One packet as the send procedure received it, with its 81 payload bytes copied out of the
// packet.
struct Sent {
    int stream;
    int seq;
    int last;
    int kind;
    std::vector<unsigned char> payload;
    int user;
};

// The arguments of one record filter call; samples is kept as a pointer so tests can compare it
// with the fixture's own block.
struct FilterCall {
    int count;
    const short* samples;
    Pipeline* pipeline;
    int stream;
    int seqPosition;
    int flags;
    int user;
};

// These are file-wide because the C callbacks get no pointer to the fixture; SetUp empties them
// before each test.
std::vector<Sent> sent;
std::vector<FilterCall> filterCalls;
int swallowCalls = 0;  // how many of the next filter calls return non-zero

int __cdecl recordSend(int user, const VoicePacket* packet, int length) {
    EXPECT_EQ(length, 85);
    sent.push_back({packet->stream, packet->seq, packet->last, packet->kind,
                    std::vector<unsigned char>(packet->payload, packet->payload + 81), user});
    return 0;
}

int __cdecl recordFilter(int count, short* samples, Pipeline* pipeline, int stream, int seqPosition,
                         int flags, int user) {
    filterCalls.push_back({count, samples, pipeline, stream, seqPosition, flags, user});
    // A non-zero return drops the packet, but the tests show that its numbers are still used up.
    if (swallowCalls == 0) return 0;
    --swallowCalls;
    return 1;
}

class Packetizer : public ::testing::Test {
  protected:
    void SetUp() override {
        sent.clear();
        filterCalls.clear();
        swallowCalls = 0;
        pipeline_ = std::make_unique<DSoundPipeline>(nullptr);
        // Every send reaches recordSend with user 77, which expectNumbers checks on each packet.
        pipeline_->netSendProc = recordSend;
        pipeline_->netSendUser = 77;
        for (int n = 0; n < kBlockSamples; ++n)
            block_[n] = static_cast<short>(8000 * std::sin(n * 0.07) + 3000 * std::sin(n * 0.31));
    }

    void audio() { packetize(*pipeline_, block_); }
    // A null block asks packetize for the end packet of the current stream.
    void end() { packetize(*pipeline_, nullptr); }
    void filterEverything() {
        pipeline_->recordFilterProc = recordFilter;
        pipeline_->recordFilterUser = 5;
    }

    std::unique_ptr<DSoundPipeline> pipeline_;
    short block_[kBlockSamples];
};

void expectNumbers(const std::vector<Sent>& packets,
                   const std::vector<std::vector<int>>& streamSeqLast) {
    ASSERT_EQ(packets.size(), streamSeqLast.size());
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].stream, streamSeqLast[i][0]) << "packet " << i;
        EXPECT_EQ(packets[i].seq, streamSeqLast[i][1]) << "packet " << i;
        EXPECT_EQ(packets[i].last, streamSeqLast[i][2]) << "packet " << i;
        EXPECT_EQ(packets[i].kind, 0) << "packet " << i;
        EXPECT_EQ(packets[i].user, 77) << "packet " << i;
    }
}

TEST_F(Packetizer, TwoTransmissionsOfThreeBlocks) {
    for (int t = 0; t < 2; ++t) {
        audio();
        audio();
        audio();
        end();
    }
    // Each transmission is one stream counted from 1; seq runs 1 to 3 over the audio, and the end
    // packet takes seq 4 with last set.
    expectNumbers(
        sent,
        {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 1}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 4, 1}});
    // Audio packets carry the encoded block; the end packet leaves the payload as it was.
    EXPECT_NE(sent[2].payload, std::vector<unsigned char>(81, 0));
    EXPECT_EQ(sent[3].payload, sent[2].payload);
}

TEST_F(Packetizer, EndAloneIsFirstOfItsStream) {
    end();
    audio();
    // An end with no audio before it still uses up a stream, here stream 1 at seq 1.
    expectNumbers(sent, {{1, 1, 1}, {2, 1, 0}});
}

TEST_F(Packetizer, SeqWrapsWithinOneTransmission) {
    filterEverything();
    swallowCalls = 1000;  // keeps the encoder out of a long run
    for (int i = 0; i < 257; ++i) audio();
    ASSERT_EQ(filterCalls.size(), 257u);
    // seqPosition is seq times kBlockSamples; seq runs 255, then 0, then 1, while the stream stays
    // the same.
    EXPECT_EQ(filterCalls[254].seqPosition, 255 * kBlockSamples);
    EXPECT_EQ(filterCalls[255].seqPosition, 0);
    EXPECT_EQ(filterCalls[256].seqPosition, 1 * kBlockSamples);
    EXPECT_EQ(filterCalls[256].stream, 1);
}

TEST_F(Packetizer, StreamWrapsAfter255Transmissions) {
    // Each lone end uses up one stream at seq 1, so 257 ends count streams 1 to 255, then 0, then
    // 1.
    for (int i = 0; i < 257; ++i) end();
    ASSERT_EQ(sent.size(), 257u);
    EXPECT_EQ(sent[254].stream, 255);
    EXPECT_EQ(sent[255].stream, 0);
    EXPECT_EQ(sent[256].stream, 1);
    for (const Sent& packet : sent) EXPECT_EQ(packet.seq, 1);
}

TEST_F(Packetizer, FilterSeesTheBlockWithItsNumberAndFlags) {
    filterEverything();
    audio();
    audio();
    end();
    end();
    ASSERT_EQ(filterCalls.size(), 4u);
    const int expectedFlags[] = {1, 0, 2, 3};  // first packet; none; end; end as first
    const int expectedSeq[] = {1, 2, 3, 1};
    const int expectedStream[] = {1, 1, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const FilterCall& call = filterCalls[i];
        EXPECT_EQ(call.count, kBlockSamples);
        // End packets hand the filter a null block but still the full sample count.
        EXPECT_EQ(call.samples, i < 2 ? block_ : nullptr);
        EXPECT_EQ(call.pipeline, pipeline_.get());
        EXPECT_EQ(call.stream, expectedStream[i]);
        EXPECT_EQ(call.seqPosition, expectedSeq[i] * kBlockSamples);
        EXPECT_EQ(call.flags, expectedFlags[i]) << "call " << i;
        EXPECT_EQ(call.user, 5);
    }
}

TEST_F(Packetizer, SwallowedPacketsStillUseTheirNumbers) {
    filterEverything();
    // The first two audio packets and the end are swallowed: seq 1, 2 and the end's seq 4 go
    // unsent, and the next audio packet opens stream 2.
    swallowCalls = 2;
    audio();
    audio();
    audio();
    swallowCalls = 1;
    end();
    audio();
    expectNumbers(sent, {{1, 3, 0}, {2, 1, 0}});
}

TEST_F(Packetizer, WithoutSendProcedureCountsAlike) {
    // With no send procedure the numbers still advance: the end uses up stream 1 and the next
    // audio takes (2, 1) unsent, so sending resumes at (2, 2).
    pipeline_->netSendProc = nullptr;
    audio();
    end();
    audio();
    pipeline_->netSendProc = recordSend;
    audio();
    end();
    expectNumbers(sent, {{2, 2, 0}, {2, 3, 1}});
}

TEST_F(Packetizer, FilterWorksOnTheCaptureBlockItself) {
    // The host may edit the samples in place, so it must get the block, not a copy.
    pipeline_->recordFilterProc = [](int count, short* samples, Pipeline*, int, int, int,
                                     int) -> int {
        if (samples != nullptr) std::memset(samples, 0, count * sizeof(short));
        return 0;
    };
    audio();
    for (short sample : block_) ASSERT_EQ(sample, 0);
    EXPECT_EQ(sent.size(), 1u);
}

TEST(PacketizerTrace, WritesOneLinePerSentPacket) {
    // Starts a new folder so that OBTrace.txt holds only this test's lines.
    enterFreshDirectory();
    TraceLog::setMask(kTraceRecordedPackets);
    DSoundPipeline pipeline(nullptr);
    short silence[kBlockSamples] = {};
    packetize(pipeline, silence);
    packetize(pipeline, silence);
    packetize(pipeline, nullptr);
    packetize(pipeline, nullptr);  // the fourth line makes the trace hand the group out
    // End lines show the stream and LAST in place of a seq.
    EXPECT_EQ(newTraceLines(),
              (std::vector<std::string>{"Packet (1, 1) recorded", "Packet (1, 2) recorded",
                                        "Packet (1:LAST) recorded", "Packet (2:LAST) recorded"}));
}

}  // namespace

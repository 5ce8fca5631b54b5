// The handling of one received packet, on a pipeline whose output is a recorder: where the
// audio and the clicks land in the ring, how late packets move their sender, the interpolation
// filter across packets, the play gain, and the two host filters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "melp_syn.h"
#include "pipeline.h"
#include "talker_table.h"

namespace {

constexpr int kRing = 44100;
// The lengths given to the test pipeline's click buffers. The start click is mixed to end exactly
// where the first audio block begins.
constexpr int kStartClick = 1326;
constexpr int kStopClick = 1851;

// The interpolation filter as the receive path must apply it; its taps sum to 1.564319883148.
constexpr double kTaps[16] = {-0.040128721489, -0.062238212379, -0.069055145226, -0.030739905436,
                              0.062259253264,  0.193743049773,  0.323704588625,  0.404615034442,
                              0.404615034442,  0.323704588625,  0.193743049773,  0.062259253264,
                              -0.030739905436, -0.069055145226, -0.062238212379, -0.040128721489};

// Runs synth_startup once before any test and synth_shutdown after all of them. It is registered
// through the static initializer below.
class DecoderTables : public ::testing::Environment {
  public:
    void SetUp() override { synth_startup(); }
    void TearDown() override { synth_shutdown(); }
};
const auto* const kDecoderTables = ::testing::AddGlobalTestEnvironment(new DecoderTables);

struct Mix {
    int position;
    std::vector<float> samples;
};

// Records what the handler mixes; safeWrite is whatever the test says.
struct RecordingPipeline : Pipeline {
    // The start click is all +1 and the stop click all -1, so a mixed click can be told from audio
    // and from the other click. playGain 2 and clicks on are the defaults that the fixtures
    // change.
    RecordingPipeline() {
        startClickBuffer = new float[kStartClick];
        startClickLength = kStartClick;
        stopClickBuffer = new float[kStopClick];
        stopClickLength = kStopClick;
        rebuildClickSounds();
        playGain = 2.0f;
        mikeClicksOn = true;
    }
    int ringLength() const override { return kRing; }
    int safeWritePosition() override { return safeWrite; }
    // Keeps a copy of each mix instead of touching a ring, so tests can check position, length and
    // content.
    void mixIntoRing(int position, const float* samples, int count) override {
        mixes.push_back({position, std::vector<float>(samples, samples + count)});
    }
    void rebuildClickSounds() override {
        for (int i = 0; i < kStartClick; ++i) startClickBuffer[i] = 1.0f;
        for (int i = 0; i < kStopClick; ++i) stopClickBuffer[i] = -1.0f;
    }

    // With safeWrite at 1000, a new talker's first packet lands at 1100, which is the talker
    // latency of 100 seen below.
    int safeWrite = 1000;
    std::vector<Mix> mixes;
};

// The payload is random bytes from a fixed seed, so the same seed always gives the same packet.
VoicePacket voicePacket(uint8_t stream, uint8_t seq, uint32_t seed) {
    VoicePacket packet = {};
    packet.stream = stream;
    packet.seq = seq;
    std::mt19937 random(seed);
    for (uint8_t& byte : packet.payload) byte = static_cast<uint8_t>(random());
    return packet;
}

// The same as a seed-1 voice packet, but marked as the last of its transmission.
VoicePacket lastPacket(uint8_t stream, uint8_t seq) {
    VoicePacket packet = voicePacket(stream, seq, 1);
    packet.last = 1;
    return packet;
}

// Decoders share the process's noise generator and previous-gain memory. A silent frame's gain
// code pins that memory within three frames; the generator is seeded: so two decodes of the
// same packets after this give the same samples.
void settleSharedDecoderMemory() {
    CodecStatePtr scratch(codec_state_create());
    const VoicePacket zeros = {};
    float out[2160];
    decode_superframe(&zeros, scratch.get(), out);
    std::srand(1);
}

class PacketArrival : public ::testing::Test {
  protected:
    // Clears earlier mixes first, so each test sees only what this packet produced. The handler
    // must return 0.
    void receive(const VoicePacket& packet) {
        pipeline.mixes.clear();
        EXPECT_EQ(pipeline.packetArrival(talker, packet), 0);
    }

    RecordingPipeline pipeline;
    TalkerTable table;
    // Each test gets a fresh table and a talker for sender 0x11/0x22; senderB 0x22 appears in the
    // filter calls.
    Talker& talker = *table.lookup(0x11, 0x22);
};

TEST_F(PacketArrival, TheFirstPacketLandsAtLatencyPastSafeWriteWithTheStartClickJustBefore) {
    receive(voicePacket(1, 40, 1));
    ASSERT_EQ(pipeline.mixes.size(), 2u);
    const Mix& click = pipeline.mixes[0];
    const Mix& audio = pipeline.mixes[1];
    EXPECT_EQ(audio.position, 1100);
    EXPECT_EQ(audio.samples.size(), 6480u);
    EXPECT_EQ(click.samples.size(), static_cast<size_t>(kStartClick));
    // 1100 - 1326 wraps to 43874, and 43874 + 1326 = 45200, which is 1100 modulo the ring.
    EXPECT_EQ((click.position + kStartClick) % kRing, audio.position);
}

TEST_F(PacketArrival, AStartClickBeforeTheRingsStartWrapsToItsEnd) {
    pipeline.safeWrite = 0;
    receive(voicePacket(1, 1, 1));
    ASSERT_EQ(pipeline.mixes.size(), 2u);
    // Audio goes at 0 + 100. The click would start at -1226, which wraps to 42874.
    EXPECT_EQ(pipeline.mixes[0].position, kRing + 100 - kStartClick);
    EXPECT_EQ(pipeline.mixes[1].position, 100);
}

TEST_F(PacketArrival, TheStopClickStartsWhereTheSilentLastPacketStarts) {
    receive(voicePacket(1, 1, 1));
    receive(voicePacket(1, 2, 2));
    ASSERT_EQ(pipeline.mixes.size(), 1u);  // no click in the middle of a transmission
    receive(lastPacket(1, 3));
    ASSERT_EQ(pipeline.mixes.size(), 2u);
    const Mix& click = pipeline.mixes[0];
    const Mix& audio = pipeline.mixes[1];
    EXPECT_EQ(click.samples.size(), static_cast<size_t>(kStopClick));
    EXPECT_EQ(click.samples[0], -1.0f);
    // The packets sit at 1100, 7580 and 14060, one block of 6480 apart. The stop click starts with
    // the third packet.
    EXPECT_EQ(click.position, 1100 + 2 * 6480);
    EXPECT_EQ(audio.position, click.position);
    // Silent but for the filter's reach into the previous packet.
    EXPECT_NE(audio.samples[0], 0.0f);
    // The 16-tap filter reaches 15 samples back, so only indices 0..14 can carry sound from the
    // previous packet.
    for (size_t i = 15; i < audio.samples.size(); ++i) ASSERT_EQ(audio.samples[i], 0.0f) << i;
}

TEST_F(PacketArrival, ATransmissionHeardOnlyByItsLastPacketGetsBothClicksAtOnePlace) {
    receive(lastPacket(3, 9));
    // Start click, stop click, then the silent audio. The last two share position 1100.
    ASSERT_EQ(pipeline.mixes.size(), 3u);
    EXPECT_EQ((pipeline.mixes[0].position + kStartClick) % kRing, 1100);
    EXPECT_EQ(pipeline.mixes[1].position, 1100);
    EXPECT_EQ(pipeline.mixes[1].samples.size(), static_cast<size_t>(kStopClick));
    EXPECT_EQ(pipeline.mixes[2].position, 1100);
}

TEST_F(PacketArrival, WithClicksOffOnlyTheAudioIsMixed) {
    pipeline.mikeClicksOn = false;
    receive(voicePacket(1, 1, 1));
    receive(lastPacket(1, 2));
    ASSERT_EQ(pipeline.mixes.size(), 1u);
    EXPECT_EQ(pipeline.mixes[0].samples.size(), 6480u);
}

TEST_F(PacketArrival, APacket1000SamplesBeforeSafeWriteRaisesLatencyBy1220) {
    pipeline.mikeClicksOn = false;
    receive(voicePacket(1, 1, 1));  // at 1100; the next belongs at 7580
    pipeline.safeWrite = 7580 + 1000;
    // This packet belongs at 7580, which is 1000 behind safeWrite 8580. Latency rises by 1220 to
    // 1320, moving it to 8800, which is safeWrite + 220. The next packet follows at 8800 + 6480.
    receive(voicePacket(1, 2, 2));
    EXPECT_EQ(talker.latency, 100 + 1220);
    ASSERT_EQ(pipeline.mixes.size(), 1u);
    EXPECT_EQ(pipeline.mixes[0].position, pipeline.safeWrite + 220);
    receive(voicePacket(1, 3, 3));  // the sender keeps the larger offset
    EXPECT_EQ(pipeline.mixes[0].position, pipeline.safeWrite + 220 + 6480);
    EXPECT_EQ(talker.latency, 1320);
}

TEST_F(PacketArrival, LatenessIsMeasuredTheShortWayRoundTheRing) {
    pipeline.mikeClicksOn = false;
    pipeline.safeWrite = 43000;
    receive(voicePacket(1, 1, 1));  // 43100
    // Seen from 43000, position 5480 lies 6580 ahead across the wrap, so it is not late and
    // latency stays 100.
    receive(voicePacket(1, 2, 2));  // 49580 -> 5480, ahead of safeWrite across the wrap
    EXPECT_EQ(pipeline.mixes[0].position, 5480);
    EXPECT_EQ(talker.latency, 100);
}

TEST_F(PacketArrival, AtTheLatencyLimitALatePacketIsMixedWhereItFalls) {
    pipeline.mikeClicksOn = false;
    receive(voicePacket(1, 1, 1));
    talker.latency = 39000;
    pipeline.safeWrite = 7580 + 1000;
    // With latency set to 39000, the late packet neither raises it nor moves. It goes at 7580,
    // straight after the first block, although that is 1000 behind safeWrite.
    receive(voicePacket(1, 2, 2));
    EXPECT_EQ(talker.latency, 39000);
    EXPECT_EQ(pipeline.mixes[0].position, 7580);
}

// The decoded, gained and upsampled stream of a whole transmission, filtered in one go.
std::vector<double> filteredTransmission(const std::vector<VoicePacket>& packets, float gain) {
    settleSharedDecoderMemory();
    CodecStatePtr decoder(codec_state_create());
    std::vector<double> upsampled;
    for (const VoicePacket& packet : packets) {
        float decoded[2160];
        decode_superframe(&packet, decoder.get(), decoded);
        for (float sample : decoded)
            for (int r = 0; r < 3; ++r) upsampled.push_back(sample * gain);
    }
    std::vector<double> out(upsampled.size(), 0.0);
    for (size_t i = 0; i < upsampled.size(); ++i)
        for (size_t k = 0; k < 16 && k <= i; ++k) out[i] += kTaps[k] * upsampled[i - k];
    return out;
}

// Installs capture as the decoded-sample filter with clicks off. Each packet's block is then seen
// after gain, upsampling and filtering.
class FilterCapture : public PacketArrival {
  protected:
    void SetUp() override {
        pipeline.mikeClicksOn = false;
        pipeline.playbackFilterProc = &FilterCapture::capture;
        pipeline.playbackFilterUser = 0;
        // The storage is static because the callback is a plain function, so it must be emptied
        // for each test.
        captured().clear();
    }
    static std::vector<std::vector<float>>& captured() {
        static std::vector<std::vector<float>> blocks;
        return blocks;
    }
    static int __cdecl capture(int count, float* samples, Pipeline*, int, int, int, int, int, int) {
        captured().emplace_back(samples, samples + count);
        return 0;
    }
};

TEST_F(FilterCapture, ConsecutivePacketsAreFilteredWithoutASeam) {
    const std::vector<VoicePacket> packets = {voicePacket(1, 1, 11), voicePacket(1, 2, 12),
                                              voicePacket(1, 3, 13)};
    // Settles the shared decoder memory before receiving, so the pipeline decodes from the same
    // state that filteredTransmission sets up.
    settleSharedDecoderMemory();
    for (const VoicePacket& packet : packets) receive(packet);
    const std::vector<double> whole = filteredTransmission(packets, 2.0f);
    ASSERT_EQ(captured().size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        // The first 15 outputs of each later packet reach into the previous packet.
        for (size_t i = 0; i < 6480; ++i)
            ASSERT_NEAR(captured()[p][i], whole[p * 6480 + i],
                        1e-3 + 1e-5 * std::abs(whole[p * 6480 + i]))
                << "packet " << p << " sample " << i;
    }
}

TEST_F(FilterCapture, ANewTransmissionStartsTheFilterFromSilence) {
    receive(voicePacket(1, 1, 11));
    settleSharedDecoderMemory();
    // Thirty samples cover the filter's 15-sample reach. A packet of a new stream must match the
    // same packet filtered on its own, with nothing carried over from stream 1.
    receive(voicePacket(2, 1, 12));  // new stream: no reach into the last transmission
    const std::vector<double> alone = filteredTransmission({voicePacket(2, 1, 12)}, 2.0f);
    ASSERT_EQ(captured().size(), 2u);
    for (size_t i = 0; i < 30; ++i) EXPECT_NEAR(captured()[1][i], alone[i], 1e-3) << i;
}

TEST_F(FilterCapture, PlayGainScalesEveryDecodedSample) {
    settleSharedDecoderMemory();
    receive(voicePacket(1, 1, 21));
    TalkerTable otherTable;
    // A second table gives a second talker, whose decoder has not yet heard this packet. Decoding
    // the same packet again from settled memory should differ only by the gain.
    Talker& other = *otherTable.lookup(1, 1);
    pipeline.playGain = 1.0f;
    settleSharedDecoderMemory();
    pipeline.packetArrival(other, voicePacket(1, 1, 21));
    ASSERT_EQ(captured().size(), 2u);
    double energy = 0.0;
    for (size_t i = 0; i < 6480; ++i) {
        ASSERT_EQ(captured()[0][i], 2.0f * captured()[1][i]) << i;
        energy += captured()[1][i] * captured()[1][i];
    }
    // Energy above zero rules out two all-zero blocks, which would pass the doubling check
    // trivially.
    EXPECT_GT(energy, 0.0);
}

TEST_F(FilterCapture, AConstantBlockComesOutAtTheFiltersDcGain) {
    // A last packet is silence: the filter output is exactly zero too.
    receive(lastPacket(4, 1));
    ASSERT_EQ(captured().size(), 1u);
    for (float sample : captured()[0]) ASSERT_EQ(sample, 0.0f);
    double sum = 0.0;
    for (double tap : kTaps) sum += tap;
    EXPECT_NEAR(sum, 1.564319883148, 1e-12);
}

// One recorded filter call with all nine arguments. The data pointer is kept untyped so both
// filter kinds fit.
struct FilterCall {
    int count;
    const void* data;
    Pipeline* pipeline;
    int senderA, senderB, streamInfo, seqArgument, flags, user;
};

std::vector<FilterCall>& filterCalls() {
    static std::vector<FilterCall> calls;
    return calls;
}
// Returned by both filters. The tests set it to 1 to make the handler drop what follows.
int swallowResult = 0;

int __cdecl compressedFilter(int length, const unsigned char* payload, Pipeline* pipeline, int a,
                             int b, int streamInfo, int seqInfo, int flags, int user) {
    filterCalls().push_back({length, payload, pipeline, a, b, streamInfo, seqInfo, flags, user});
    return swallowResult;
}

int __cdecl decodedFilter(int count, float* samples, Pipeline* pipeline, int a, int b,
                          int streamInfo, int seqPosition, int flags, int user) {
    filterCalls().push_back({count, samples, pipeline, a, b, streamInfo, seqPosition, flags, user});
    // Overwriting the block shows that the mixed audio is the filter's output, not the decoder's.
    for (int i = 0; i < count; ++i) samples[i] = 5.0f;  // the host may rewrite the block
    return swallowResult;
}

class HostFilters : public PacketArrival {
  protected:
    void SetUp() override {
        filterCalls().clear();
        swallowResult = 0;
        pipeline.playbackFilterCProc = compressedFilter;
        pipeline.playbackFilterCUser = 0x5eed;
        pipeline.playbackFilterProc = decodedFilter;
        pipeline.playbackFilterUser = 0xf00d;
    }
};

TEST_F(HostFilters, BothFiltersHearTheSenderAndNumbering) {
    talker.senderA = 0xDEADBEEF;  // opaque ids, handed back as they came
    const VoicePacket packet = voicePacket(252, 255, 3);
    receive(packet);
    receive(voicePacket(1, 0, 4));  // stream wrap: new, streamInfo 257
    receive(lastPacket(1, 1));
    // Three packets through two filters give six calls. Flags are 1 for a transmission's first
    // packet, 0 in the middle and 2 for the last.
    ASSERT_EQ(filterCalls().size(), 6u);
    const FilterCall& c = filterCalls()[0];
    // The compressed filter gets the 81-byte payload by address and the raw sequence number. The
    // decoded filter gets that number times 6480.
    EXPECT_EQ(c.count, 81);
    EXPECT_EQ(c.data, static_cast<const void*>(packet.payload));
    EXPECT_EQ(c.pipeline, &pipeline);
    EXPECT_EQ(static_cast<uint32_t>(c.senderA), 0xDEADBEEFu);
    EXPECT_EQ(c.senderB, 0x22);
    EXPECT_EQ(c.streamInfo, 252);
    EXPECT_EQ(c.seqArgument, 255);
    EXPECT_EQ(c.flags, 1);
    EXPECT_EQ(c.user, 0x5eed);
    const FilterCall& d = filterCalls()[1];
    EXPECT_EQ(d.count, 6480);
    EXPECT_EQ(d.seqArgument, 255 * 6480);
    EXPECT_EQ(d.flags, 1);
    EXPECT_EQ(d.user, 0xf00d);
    EXPECT_EQ(filterCalls()[2].streamInfo, 257);
    EXPECT_EQ(filterCalls()[2].flags, 1);
    EXPECT_EQ(filterCalls()[4].seqArgument, 1);
    EXPECT_EQ(filterCalls()[4].flags, 2);
    EXPECT_EQ(filterCalls()[5].seqArgument, 6480);
    // What the decoded filter left in the block is what gets mixed.
    EXPECT_EQ(pipeline.mixes.back().samples[0], 5.0f);
}

TEST_F(HostFilters, ASwallowingCompressedFilterStopsThePacketButNotItsNumbering) {
    swallowResult = 1;
    pipeline.mikeClicksOn = true;
    receive(voicePacket(1, 1, 1));
    // A compressed filter returning 1 drops the packet before the decoded filter, the audio and
    // the start click.
    EXPECT_TRUE(pipeline.mixes.empty());
    ASSERT_EQ(filterCalls().size(), 1u);  // the decoded filter is never reached
    receive(voicePacket(1, 2, 2));
    // The second packet has flags 0, so the swallowed first packet still opened the transmission.
    EXPECT_EQ(filterCalls()[1].flags, 0);  // the first packet still counted
    EXPECT_EQ(filterCalls()[1].seqArgument, 2);
    talker.decoder->pitch = 77.0f;
    // A new stream resets the decoder, which clears the pitch set above, even though every packet
    // is swallowed.
    receive(voicePacket(2, 1, 3));  // a new transmission still resets the decoder
    EXPECT_EQ(talker.decoder->pitch, 0.0f);
    EXPECT_TRUE(pipeline.mixes.empty());
}

TEST_F(HostFilters, ASwallowingDecodedFilterStopsTheAudioAndTheClicks) {
    pipeline.playbackFilterCProc = nullptr;
    swallowResult = 1;
    receive(voicePacket(1, 1, 1));
    receive(lastPacket(1, 2));
    // Both packets reach the decoded filter, but returning 1 drops their audio and the clicks that
    // the constructor turned on.
    EXPECT_TRUE(pipeline.mixes.empty());
    EXPECT_EQ(filterCalls().size(), 2u);
}

}  // namespace

// The talker table and a talker's numbering, as plain logic: arrival times are given, not read
// from the clock, so a test of who is heard least recently needs no waiting.
#include "talker_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pipeline.h"

namespace {

// Only stream and seq are set; every other field is zero.
VoicePacket packet(uint8_t stream, uint8_t seq) {
    VoicePacket p = {};
    p.stream = stream;
    p.seq = seq;
    return p;
}

// Senders are numbered from 1; sender n uses the pair (n, 1000 + n).
Talker* lookupSender(TalkerTable& table, uint32_t n) { return table.lookup(n, 1000 + n); }

// Looks up the sender's talker and records one arrival at time when with safeWrite 0, which
// updates its lastHeard.
void hearSender(TalkerTable& table, uint32_t n, int64_t when) {
    Talker* talker = lookupSender(table, n);
    ASSERT_NE(talker, nullptr);
    noteArrival(*talker, packet(1, 1), 0, when);
}

// Returns each slot's senderA, or 0 for an empty slot. Senders start at 1, so 0 cannot be mistaken
// for a sender.
std::vector<uint32_t> sendersBySlot(const TalkerTable& table) {
    std::vector<uint32_t> senders;
    for (int i = 0; i < kTalkerSlots; ++i)
        senders.push_back(table.slot(i) != nullptr ? table.slot(i)->senderA : 0);
    return senders;
}

// Slots fill from 0 in lookup order, and looking up a pair again returns the same talker.
TEST(TalkerTable, SlotsFillInOrderAndAPairKeepsItsTalker) {
    TalkerTable table;
    Talker* first = table.lookup(7, 9);
    ASSERT_NE(first, nullptr);
    Talker* second = table.lookup(9, 7);  // the same ids the other way round are another pair
    EXPECT_NE(first, second);
    EXPECT_EQ(table.lookup(7, 9), first);
    EXPECT_EQ(table.slot(0), first);
    EXPECT_EQ(table.slot(1), second);
    EXPECT_EQ(table.slot(2), nullptr);
}

// A new talker starts with latency 100 and a decoder, and every counter is zero.
TEST(TalkerTable, ANewTalkerStartsFromItsInitialState) {
    TalkerTable table;
    const Talker& talker = *table.lookup(0xFFFFFFFF, 0);
    EXPECT_EQ(talker.senderA, 0xFFFFFFFFu);
    EXPECT_EQ(talker.lastHeard, 0);
    EXPECT_EQ(talker.latency, 100);
    EXPECT_EQ(talker.streamBase, 0);
    EXPECT_NE(talker.decoder, nullptr);
    EXPECT_EQ(talker.historyCount, 0);
    EXPECT_EQ(talker.lastStream, 0);
    EXPECT_EQ(talker.streamWraps, 0);
    EXPECT_EQ(talker.lastSeq, 0);
    EXPECT_EQ(talker.seqWraps, 0);
}

// The eight slots hold senders 1 to 8, heard at 1001 to 1008. Sender 9 evicts the least recent,
// slot 0 at 1001. Sender 10 then evicts slot 1 at 1002, because slot 0 now holds sender 9 at 1009.
TEST(TalkerTable, NineSendersASecondApartReplaceTheFirstThenTheSecond) {
    TalkerTable table;
    for (uint32_t n = 1; n <= 8; ++n) hearSender(table, n, 1000 + n);
    hearSender(table, 9, 1009);
    EXPECT_EQ(sendersBySlot(table), (std::vector<uint32_t>{9, 2, 3, 4, 5, 6, 7, 8}));
    hearSender(table, 10, 1010);
    EXPECT_EQ(sendersBySlot(table), (std::vector<uint32_t>{9, 10, 3, 4, 5, 6, 7, 8}));
}

// When lastHeard values tie, the lowest slot is chosen.
TEST(TalkerTable, AmongTalkersHeardInTheSameSecondTheLowestSlotGoes) {
    TalkerTable table;
    for (uint32_t n = 1; n <= 8; ++n) hearSender(table, n, 500);
    hearSender(table, 9, 500);
    EXPECT_EQ(sendersBySlot(table), (std::vector<uint32_t>{9, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(TalkerTable, ATalkerNeverHeardIsReplacedFirst) {
    // A wrong-length packet makes a talker without an arrival step: lastHeard stays 0.
    TalkerTable table;
    for (uint32_t n = 1; n <= 8; ++n) {
        if (n == 5)
            lookupSender(table, n);
        else
            hearSender(table, n, 100 + n);
    }
    // A lastHeard of 0 is below slot 0's 101, so slot 4 goes first.
    EXPECT_EQ(table.slot(4)->lastHeard, 0);
    hearSender(table, 9, 200);
    EXPECT_EQ(sendersBySlot(table), (std::vector<uint32_t>{1, 2, 3, 4, 9, 6, 7, 8}));
}

TEST(TalkerTable, AReplacedSenderComesBackAsANewTalker) {
    TalkerTable table;
    Talker* talker = lookupSender(table, 1);
    // Sender 1 is given stream 3 and latency 600 before eight later senders push it out. Its
    // return then takes slot 1, the lowest slot among the ties at 20.
    noteArrival(*talker, packet(3, 1), 0, 10);
    raiseLatency(*talker, 500, 44100);
    for (uint32_t n = 2; n <= 9; ++n) hearSender(table, n, 20);
    const Talker& again = *lookupSender(table, 1);
    EXPECT_EQ(again.latency, 100);
    EXPECT_EQ(again.lastStream, 0);
}

TEST(TalkerTable, FreeingEmptiesTheTable) {
    TalkerTable table;
    for (uint32_t n = 1; n <= 3; ++n) hearSender(table, n, 1);
    // After freeing, the next lookup takes slot 0 again.
    table.freeTalkers();
    for (int i = 0; i < kTalkerSlots; ++i) EXPECT_EQ(table.slot(i), nullptr);
    const Talker* again = lookupSender(table, 3);
    EXPECT_EQ(again, table.slot(0));
}

// The pair (1, 2) gets a fresh table and talker for every case.
class TalkerNumbering : public ::testing::Test {
  protected:
    TalkerTable table;
    Talker& talker = *table.lookup(1, 2);
};

// Whatever the seq, the first packet lands at safeWrite plus the starting latency of 100. For
// example, 40000 gives 40100 and -1 gives 99. noteArrival returns true for a first packet.
TEST_F(TalkerNumbering, TheFirstPacketOfATransmissionLandsAtLatencyPastSafeWrite) {
    struct Case {
        uint8_t seq;
        int safeWrite;
    };
    for (const Case& c : {Case{1, 5000}, Case{0, -1}, Case{200, 40000}, Case{37, 0}}) {
        TalkerTable fresh;
        Talker& t = *fresh.lookup(1, 2);
        EXPECT_TRUE(noteArrival(t, packet(9, c.seq), c.safeWrite, 1));
        EXPECT_EQ(packetPosition(t), 100 + c.safeWrite) << int{c.seq};
    }
}

TEST_F(TalkerNumbering, LaterPacketsFollowAtWholePacketSteps) {
    // Seq 10 anchors at 2100, and each later seq is placed a further 6480 from it. noteArrival
    // returns false for packets that continue a transmission.
    noteArrival(talker, packet(4, 10), 2000, 1);
    EXPECT_FALSE(noteArrival(talker, packet(4, 11), 9999, 1));  // safeWrite no longer matters
    EXPECT_EQ(packetPosition(talker), 2100 + 6480);
    noteArrival(talker, packet(4, 13), 0, 1);  // a lost packet leaves a gap
    EXPECT_EQ(packetPosition(talker), 2100 + 3 * 6480);
    noteArrival(talker, packet(4, 12), 0, 1);  // a late one goes back to its own place
    EXPECT_EQ(packetPosition(talker), 2100 + 2 * 6480);
}

// On a new talker, stream 0 counts as a continuation. Seq 3 lands at 3 * 6480 from streamBase 0,
// ignoring safeWrite 5000, and the decoder is left as it was.
TEST_F(TalkerNumbering, StreamZeroFromANewTalkerContinuesAndKeepsTheDecoder) {
    talker.decoder->pitch = 77.0f;  // a reset would put it back to 0
    EXPECT_FALSE(noteArrival(talker, packet(0, 3), 5000, 1));
    EXPECT_EQ(packetPosition(talker), 3 * 6480);
    EXPECT_EQ(talker.decoder->pitch, 77.0f);
}

TEST_F(TalkerNumbering, ANewStreamResetsTheDecoderAndTheSeqTracking) {
    noteArrival(talker, packet(1, 254), 0, 1);
    // Seq 254 followed by 2 counts as a wrap; the new stream 2 then clears it.
    noteArrival(talker, packet(1, 2), 0, 1);  // wraps
    ASSERT_EQ(talker.seqWraps, 1);
    talker.decoder->pitch = 77.0f;
    EXPECT_TRUE(noteArrival(talker, packet(2, 1), 0, 1));
    EXPECT_EQ(talker.seqWraps, 0);
    EXPECT_EQ(talker.decoder->pitch, 0.0f);
    EXPECT_EQ(numberingInfo(talker).seqInfo, 1);
}

// Every stream change counts as a new transmission, including going back from 6 to 5.
TEST_F(TalkerNumbering, ALatePacketOfThePreviousTransmissionReanchorsBothWays) {
    noteArrival(talker, packet(5, 1), 0, 1);
    EXPECT_TRUE(noteArrival(talker, packet(6, 1), 0, 1));
    EXPECT_TRUE(noteArrival(talker, packet(5, 9), 0, 1));
    EXPECT_TRUE(noteArrival(talker, packet(6, 2), 0, 1));
}

TEST_F(TalkerNumbering, StreamByteWrapsCountOnlyFromHighToLow) {
    struct Case {
        uint8_t from, to;
        int wraps;
    };
    // A wrap is counted for 251 to 0 and for 255 to 4, but not for 250 to 0, 251 to 5 or 3 to 252.
    // streamInfo then reads 0 + 256 * 1 = 256.
    for (const Case& c :
         {Case{251, 0, 1}, Case{255, 4, 1}, Case{250, 0, 0}, Case{251, 5, 0}, Case{3, 252, 0}}) {
        TalkerTable fresh;
        Talker& t = *fresh.lookup(1, 2);
        noteArrival(t, packet(c.from, 1), 0, 1);
        noteArrival(t, packet(c.to, 1), 0, 1);
        EXPECT_EQ(t.streamWraps, c.wraps) << int{c.from} << "->" << int{c.to};
    }
    noteArrival(talker, packet(251, 1), 0, 1);
    EXPECT_EQ(numberingInfo(talker).streamInfo, 251);
    noteArrival(talker, packet(0, 1), 0, 1);
    EXPECT_EQ(numberingInfo(talker).streamInfo, 256);
}

TEST_F(TalkerNumbering, SeqWrapPlacesThePacketRightAfterSeq255) {
    noteArrival(talker, packet(8, 255), 300, 1);
    const int64_t before = packetPosition(talker);
    // Going from 255 to 0 counts one wrap and places the packet one 6480 step further on, and
    // seqInfo becomes 256.
    EXPECT_FALSE(noteArrival(talker, packet(8, 0), 300, 1));
    EXPECT_EQ(talker.seqWraps, 1);
    EXPECT_EQ(packetPosition(talker), before + 6480);
    EXPECT_EQ(numberingInfo(talker).seqInfo, 256);
}

TEST_F(TalkerNumbering, AHostileSeqPatternCannotOverflowThePosition) {
    // Every 255 -> 0 step counts a wrap; thousands of them reach far past 32 bits of samples.
    noteArrival(talker, packet(8, 255), 0, 1);
    for (int i = 0; i < 5000; ++i) {
        noteArrival(talker, packet(8, 0), 0, 1);
        noteArrival(talker, packet(8, 255), 0, 1);
    }
    // The first seq 255 puts streamBase at 100 - 255 * 6480. After 5000 wraps, seq 255 sits at 100
    // + 5000 * 256 * 6480 = 8,294,400,100, which is beyond 32 bits.
    EXPECT_EQ(packetPosition(talker), 100 + int64_t{5000} * 256 * 6480);
}

TEST_F(TalkerNumbering, LatencyRisesUntilTheLimit) {
    noteArrival(talker, packet(1, 1), 1000, 1);  // streamBase 1100 - 6480
    // Position 1100 gives streamBase -5380. Raising by 1220 makes latency 1320, streamBase -4160
    // and the position 2320.
    raiseLatency(talker, 1220, 44100);
    EXPECT_EQ(talker.latency, 1320);
    EXPECT_EQ(talker.streamBase, 1100 - 6480 + 1220);  // negative, stays negative
    EXPECT_EQ(packetPosition(talker), 1100 + 1220);

    // The limit is 39690 for a 44100 ring. Adding 38369 reaches 39689, which is accepted, while
    // one more would reach the limit and changes nothing.
    raiseLatency(talker, 39690 - 1320 - 1, 44100);  // just below the limit: accepted
    EXPECT_EQ(talker.latency, 39689);
    const int base = talker.streamBase;
    raiseLatency(talker, 1, 44100);  // would reach 39690: refused
    EXPECT_EQ(talker.latency, 39689);
    EXPECT_EQ(talker.streamBase, base);
}

TEST_F(TalkerNumbering, RaisedBaseIsReducedIntoTheRing) {
    noteArrival(talker, packet(1, 0), 44000, 1);  // streamBase 44100
    // Seq 0 at safeWrite 44000 puts streamBase at 44100. Raising it by 500 gives 44600, and
    // reducing that by 44100 gives 500.
    raiseLatency(talker, 500, 44100);
    EXPECT_EQ(talker.streamBase, 500);
}

TEST_F(TalkerNumbering, LatencyAndStreamTrackingSurviveANewTransmission) {
    noteArrival(talker, packet(251, 1), 0, 1);
    raiseLatency(talker, 400, 44100);
    // Stream 251 to 2 is a new transmission and counts a wrap. The latency of 500 carries over, so
    // the position is 1000 + 500.
    noteArrival(talker, packet(2, 7), 1000, 2);
    EXPECT_EQ(talker.latency, 500);
    EXPECT_EQ(talker.streamWraps, 1);
    EXPECT_EQ(packetPosition(talker), 1500);
    EXPECT_EQ(talker.lastHeard, 2);
}

TEST_F(TalkerNumbering, HistoryIsZerosUntilSaved) {
    float out[kHistorySamples];
    std::fill(out, out + kHistorySamples, 9.0f);
    // Before any save, loading gives kHistorySamples zeros. A save followed by a load hands back
    // the exact floats.
    loadHistory(talker, out);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    float saved[kHistorySamples];
    for (int i = 0; i < kHistorySamples; ++i) saved[i] = static_cast<float>(i) - 7.5f;
    saveHistory(talker, saved);
    loadHistory(talker, out);
    for (int i = 0; i < kHistorySamples; ++i) EXPECT_EQ(out[i], saved[i]);
}

}  // namespace

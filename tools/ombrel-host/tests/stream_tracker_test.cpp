// Transmission starts and ends and the late/lost count, over sequences of packets.
#include "stream_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fields are in onPacket's argument order. A non-zero last marks the end-of-transmission
// packet.
struct Packet {
    unsigned char last;
    unsigned char stream;
    unsigned char seq;
};

// Flag counts summed over every packet; lastAudioPackets holds only the count from the final
// event.
struct Totals {
    int started = 0;
    int ended = 0;
    int endedUnclosed = 0;
    int outOfSequence = 0;
    int lastAudioPackets = 0;
};

// Each call uses a fresh tracker, so cases share no state; each bool flag adds 0 or 1.
Totals feed(const std::vector<Packet>& packets) {
    StreamTracker tracker;
    Totals totals;
    for (const Packet& p : packets) {
        PacketEvent event = tracker.onPacket(p.last, p.stream, p.seq);
        totals.started += event.started;
        totals.ended += event.ended;
        totals.endedUnclosed += event.endedUnclosed;
        totals.outOfSequence += event.outOfSequence;
        totals.lastAudioPackets = event.audioPackets;
    }
    return totals;
}

// Worked trace of "swapped pair": 1 is in order; 3 is out (expected 2); 2 is out (expected 4,
// since seq_ became 3); 4 is out (expected 3). That gives 3. In "straggler", the seq-1 packet
// after the end is out of sequence, and the count of 1 from the ended transmission is kept.
TEST(StreamTracker, SequencesOfPackets) {
    struct Case {
        const char* name;
        std::vector<Packet> packets;
        int started, ended, endedUnclosed, outOfSequence, lastAudioPackets;
    };
    const Case cases[] = {
        {"two clean transmissions",
         {{0, 1, 1}, {0, 1, 2}, {0, 1, 3}, {1, 1, 4}, {0, 2, 1}, {0, 2, 2}, {1, 2, 3}},
         2,
         2,
         0,
         0,
         2},
        {"start and immediate stop", {{1, 1, 1}}, 1, 1, 0, 0, 0},
        {"one lost packet counts once",
         {{0, 1, 1}, {0, 1, 3}, {0, 1, 4}, {1, 1, 5}},
         1,
         1,
         0,
         1,
         3},
        {"swapped pair counts both", {{0, 1, 1}, {0, 1, 3}, {0, 1, 2}, {0, 1, 4}}, 1, 0, 0, 3, 4},
        {"lost first packet", {{0, 5, 2}, {0, 5, 3}}, 1, 0, 0, 1, 2},
        {"duplicate", {{0, 1, 1}, {0, 1, 1}}, 1, 0, 0, 1, 2},
        {"lost end packet", {{0, 1, 1}, {0, 1, 2}, {0, 2, 1}}, 2, 0, 1, 0, 1},
        {"straggler after the end", {{0, 1, 1}, {1, 1, 2}, {0, 1, 1}}, 1, 1, 0, 1, 1},
        {"seq wraps 255 to 0", {{0, 1, 254}, {0, 1, 255}, {0, 1, 0}, {0, 1, 1}}, 1, 0, 0, 1, 4},
        {"stream wraps 255 to 0", {{0, 255, 1}, {1, 255, 2}, {0, 0, 1}, {1, 0, 2}}, 2, 2, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Totals totals = feed(c.packets);
        EXPECT_EQ(totals.started, c.started) << c.name;
        EXPECT_EQ(totals.ended, c.ended) << c.name;
        EXPECT_EQ(totals.endedUnclosed, c.endedUnclosed) << c.name;
        EXPECT_EQ(totals.outOfSequence, c.outOfSequence) << c.name;
        EXPECT_EQ(totals.lastAudioPackets, c.lastAudioPackets) << c.name;
    }
}

// The stream number is reported on the end packet as well as on the first packet.
TEST(StreamTracker, EventCarriesTheStreamNumber) {
    StreamTracker tracker;
    EXPECT_EQ(tracker.onPacket(0, 7, 1).stream, 7);
    EXPECT_EQ(tracker.onPacket(1, 7, 2).stream, 7);
}

}  // namespace

// Per-sender receive state: one Talker per pair of sender ids, in a table of eight slots where
// a ninth sender takes the slot of the one heard least recently. The Talker knows where its
// packets go in the playback ring and decodes them with a decoder record of its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "codec_state.h"
#include "voice_packet.h"

constexpr int kTalkerSlots = 8;
constexpr int kInitialLatency = 100;  // samples after safeWrite for a sender's first packet
// A raise that would bring the latency to this (1.8 s) is refused: the ring holds only 2 s.
constexpr int kLatencyLimit = 39690;
// Samples of the previous packet the interpolation filter reaches back to.
constexpr int kHistorySamples = 15;

struct Talker {
    uint32_t senderA = 0;
    uint32_t senderB = 0;
    int64_t lastHeard = 0;  // calendar time in seconds; 0 until a packet has been noted
    int latency = kInitialLatency;
    int streamBase = 0;  // ring position of packet 0 of the transmission; may be negative
    CodecStatePtr decoder;
    std::array<float, kHistorySamples> history = {};
    int historyCount = 0;
    uint8_t lastStream = 0;
    int streamWraps = 0;
    uint8_t lastSeq = 0;
    int seqWraps = 0;
};

// What the playback filters are told about a packet's place in the sender's stream.
struct NumberingInfo {
    int streamInfo;  // (streamWraps << 8) | stream
    int seqInfo;     // (seqWraps << 8) | seq
};

class TalkerTable {
  public:
    // The pair's Talker, made when needed; nullptr only when memory runs out, in which case the
    // table is unchanged.
    Talker* lookup(uint32_t senderA, uint32_t senderB);
    // Destroys every Talker with its decoder; the next lookup starts an empty table.
    void freeTalkers();
    // For inspection: nullptr for an empty slot.
    const Talker* slot(int index) const { return slots_[index].get(); }

  private:
    int victimSlot() const;

    std::array<std::unique_ptr<Talker>, kTalkerSlots> slots_;
};

// Notes a packet's numbering at time now (seconds); true when it starts a new transmission,
// which re-anchors the talker at latency + safeWrite and resets its decoder.
bool noteArrival(Talker& talker, const VoicePacket& packet, int safeWrite, int64_t now);
// Ring position of the packet last noted, not yet reduced into the ring. Wide, because a
// sender that keeps wrapping its seq byte would otherwise overflow it.
int64_t packetPosition(const Talker& talker);
NumberingInfo numberingInfo(const Talker& talker);
// Moves the talker's placement later by amount, unless that would reach the latency limit.
void raiseLatency(Talker& talker, int amount, int ringLength);
void saveHistory(Talker& talker, const float* samples);
// The saved samples, or zeros when the talker has none.
void loadHistory(const Talker& talker, float* destination);

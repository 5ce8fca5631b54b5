// A host that records: it keeps the numbering of every packet the pipeline sends and the raw
// blocks its record filter sees, both arriving on the capture thread (or the stopping thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "parlo.h"

constexpr size_t kSamplesPerPacket = 6480;  // one captured block

struct SentPacket {
    int stream;
    int seq;
    int last;
    int user;  // the send procedure's user value: which pipeline sent it
};

// One talk spurt as the receiver sees it.
struct Transmission {
    int stream;
    int audioPackets;
    bool ended;  // closed by an end-of-transmission packet
};

inline bool operator==(const Transmission& a, const Transmission& b) {
    return a.stream == b.stream && a.audioPackets == b.audioPackets && a.ended == b.ended;
}
std::ostream& operator<<(std::ostream& out, const Transmission& transmission);

namespace captureHost {
// The host's send procedure and record filter; they need no user value.
int __cdecl send(int user, const VoicePacket* packet, int length);
int __cdecl filter(int count, short* samples, Pipeline* pipeline, int stream, int seqPosition,
                   int flags, int user);
void clear();
std::vector<SentPacket> packets();
// The samples of every full block the record filter was shown, in order.
std::vector<int16_t> capturedSamples();
// true once at least count packets have been sent, polled until timeoutMs.
bool waitForPackets(size_t count, unsigned timeoutMs);
}  // namespace captureHost

// The packets sent with the given user value.
std::vector<SentPacket> packetsOf(const std::vector<SentPacket>& packets, int user);

// The packets grouped into transmissions; a packet out of order (a seq that does not follow,
// a stream that does not advance by one after an end packet) fails the calling test.
std::vector<Transmission> transmissionsOf(const std::vector<SentPacket>& packets);

// Follows the packet numbering of one sender (or of the host's own sent packets): where a
// transmission starts and ends, and which packets break the sequence.
#pragma once

// What one packet meant for its sender's transmissions.
struct PacketEvent {
    bool started = false;        // first packet of a new transmission
    bool endedUnclosed = false;  // the previous transmission never got its end packet
    bool ended = false;          // this is the end-of-transmission packet
    bool outOfSequence = false;  // seq is not the previous seq + 1 within its transmission
    int stream = 0;              // the packet's stream number
    int audioPackets = 0;        // audio packets of this transmission so far
};

// A packet is out of sequence when its seq is not the previous packet's seq + 1 (8-bit, wrapping)
// within the same stream; the first packet of a stream is expected to carry seq 1. So a lost
// packet is counted once, at the next packet that arrives, and a packet arriving after a later
// one (or after its transmission ended) is counted too.
class StreamTracker {
  public:
    PacketEvent onPacket(unsigned char last, unsigned char stream, unsigned char seq);

  private:
    bool seenAny_ = false;
    bool inStream_ = false;
    unsigned char stream_ = 0;
    unsigned char seq_ = 0;
    int audioPackets_ = 0;
};

#include "stream_tracker.h"

PacketEvent StreamTracker::onPacket(unsigned char last, unsigned char stream, unsigned char seq) {
    PacketEvent event;
    event.stream = stream;
    if (!seenAny_ || stream != stream_) {
        event.endedUnclosed = inStream_;
        event.started = true;
        seenAny_ = true;
        inStream_ = true;
        stream_ = stream;
        seq_ = 0;  // so that the first packet is expected to be seq 1
        audioPackets_ = 0;
    } else if (!inStream_) {
        // A straggler of a transmission that has already ended.
        event.outOfSequence = true;
        event.audioPackets = audioPackets_;
        return event;
    }
    event.outOfSequence = seq != static_cast<unsigned char>(seq_ + 1);
    seq_ = seq;
    if (last != 0) {
        event.ended = true;
        inStream_ = false;
    } else {
        ++audioPackets_;
    }
    event.audioPackets = audioPackets_;
    return event;
}

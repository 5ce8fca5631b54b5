#include "packet_arrival.h"

int Pipeline::packetArrival(Talker&, const VoicePacket&) { return 0; }

int receivePacket(Pipeline&, uint32_t, uint32_t, const VoicePacket*, int length) {
    return length == PARLO_PACKET_BYTES ? 0 : 1;
}

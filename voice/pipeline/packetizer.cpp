#include "packetizer.h"

#include "block_conditioning.h"
#include "melp_ana.h"
#include "trace_log.h"

namespace {

// Flags of the record filter call.
constexpr int kFirstOfTransmission = 1;
constexpr int kNoSamples = 2;

// Numbers are used up whether or not the packet left, so the receiver's gaps count withheld
// packets too. An end-of-transmission packet closes the stream.
void advanceNumbering(VoicePacket& packet, bool endOfTransmission) {
    if (endOfTransmission) {
        packet.seq = 1;
        ++packet.stream;  // wraps 255 -> 0
    } else {
        ++packet.seq;
    }
}

bool recordFilterSwallows(DSoundPipeline& pipeline, short* block) {
    if (pipeline.recordFilterProc == nullptr) return false;
    const VoicePacket& packet = pipeline.outgoingPacket;
    const int flags = (packet.seq == 1 ? kFirstOfTransmission : 0) | (block ? 0 : kNoSamples);
    return pipeline.recordFilterProc(kBlockSamples, block, &pipeline, packet.stream,
                                     packet.seq * kBlockSamples, flags,
                                     pipeline.recordFilterUser) != 0;
}

}  // namespace

void packetize(DSoundPipeline& pipeline, short* block) {
    const float gain = recordGain(pipeline.recordVolume);
    VoicePacket& packet = pipeline.outgoingPacket;
    const bool endOfTransmission = block == nullptr;
    if (!recordFilterSwallows(pipeline, block)) {
        if (!endOfTransmission) {
            // Encoded from the block as the filter left it.
            short codecSamples[kCodecBlockSamples];
            conditionBlock(block, gain, codecSamples);
            encode_superframe(&packet, pipeline.encoderState, codecSamples);
        }
        packet.last = endOfTransmission ? 1 : 0;
        if (endOfTransmission)
            TraceLog::log(kTraceRecordedPackets, "Packet (%d:LAST) recorded", packet.stream);
        else
            TraceLog::log(kTraceRecordedPackets, "Packet (%d, %d) recorded", packet.stream,
                          packet.seq);
        if (pipeline.netSendProc != nullptr)
            pipeline.netSendProc(pipeline.netSendUser, &packet, sizeof(VoicePacket));
    }
    advanceNumbering(packet, endOfTransmission);
}

// Decode, filter and mix of one received packet.
#include <algorithm>
#include <cstdint>
#include <ctime>

#include "critical_section_guard.h"
#include "interpolator.h"
#include "melp_syn.h"
#include "pipeline.h"
#include "playback_ring.h"
#include "talker_table.h"
#include "trace_log.h"

namespace {

constexpr int kFlagNewTransmission = 1;
constexpr int kFlagLastPacket = 2;
// A late packet is moved to this many samples after safeWrite.
constexpr int kLateMargin = 220;

int64_t nowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

int ringPosition64(int64_t position, int length) {
    return ringPosition(static_cast<int>(position % length), length);
}

// The playback filter is told where the packet starts within its transmission; a 32-bit
// argument, so the product wraps like the host's own arithmetic would.
int seqPosition(int seqInfo) {
    return static_cast<int>(static_cast<uint32_t>(seqInfo) * static_cast<uint32_t>(kBlockSamples));
}

}  // namespace

int Pipeline::packetArrival(Talker& talker, const VoicePacket& packet) {
    CriticalSectionGuard guard(&receiveLock);
    const bool isNew = noteArrival(talker, packet, safeWritePosition(), nowSeconds());
    const NumberingInfo numbering = numberingInfo(talker);
    const int flags = (isNew ? kFlagNewTransmission : 0) | (packet.last == 1 ? kFlagLastPacket : 0);
    const int senderA = static_cast<int>(talker.senderA);
    const int senderB = static_cast<int>(talker.senderB);

    if (playbackFilterCProc != nullptr &&
        playbackFilterCProc(PARLO_PAYLOAD_BYTES, packet.payload, this, senderA, senderB,
                            numbering.streamInfo, numbering.seqInfo, flags,
                            playbackFilterCUser) != 0)
        return 0;
    TraceLog::log(kTraceReceivedPackets, "Net Packet: Sender 0x%x:0x%x, stream %d seq %d (%s)",
                  talker.senderA, talker.senderB, packet.stream, packet.seq, isNew ? "new" : "old");

    // A last packet decodes to silence and leaves the decoder as it was.
    float decoded[kCodecBlockSamples];
    decode_superframe(&packet, talker.decoder.get(), decoded);
    for (float& sample : decoded) sample *= playGain;

    // The filter reaches into the previous packet of the transmission, so packets join
    // without a seam; a new transmission starts from silence.
    float upsampled[kFilterDelayLine + kBlockSamples];
    if (isNew)
        std::fill(upsampled, upsampled + kFilterDelayLine, 0.0f);
    else
        loadHistory(talker, upsampled);
    float* block = upsampled + kFilterDelayLine;
    upsampleByRepetition(decoded, kCodecBlockSamples, block);
    saveHistory(talker, block + kBlockSamples - kHistorySamples);
    float filtered[kBlockSamples];
    lowpassFilter(block, kBlockSamples, filtered);

    if (playbackFilterProc != nullptr &&
        playbackFilterProc(kBlockSamples, filtered, this, senderA, senderB, numbering.streamInfo,
                           seqPosition(numbering.seqInfo), flags, playbackFilterUser) != 0)
        return 0;

    const int length = ringLength();
    const int64_t start = packetPosition(talker);
    if (mikeClicksOn) {
        // The start click ends where the packet begins; the stop click begins there.
        if ((flags & kFlagNewTransmission) != 0)
            mixIntoRing(ringPosition64(start - startClickLength, length), startClickBuffer,
                        startClickLength);
        if ((flags & kFlagLastPacket) != 0)
            mixIntoRing(ringPosition64(start, length), stopClickBuffer, stopClickLength);
    }

    int position = ringPosition64(start, length);
    const int safeWrite = safeWritePosition();
    const int distance = ringDistance(safeWrite, position, length);
    if (distance < 0) {
        // Too late to be heard where it belongs: this sender is placed later from now on.
        const int amount = kLateMargin - distance;
        raiseLatency(talker, amount, length);
        TraceLog::log(kTraceBufferWrites,
                      "WARN: Overrun, increasing latency: +%d (safeWrite: %d, position %d)", amount,
                      safeWrite, position);
        position = ringPosition64(packetPosition(talker), length);
    }
    mixIntoRing(position, filtered, kBlockSamples);
    return 0;
}

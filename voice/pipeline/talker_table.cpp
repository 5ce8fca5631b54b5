#include "talker_table.h"

#include <algorithm>
#include <new>

#include "pipeline.h"

namespace {

// Wraps of the stream and seq bytes: a high value followed by a low one.
constexpr uint8_t kWrapHigh = 250;
constexpr uint8_t kWrapLow = 5;

bool wrapped(uint8_t previous, uint8_t current) {
    return previous > kWrapHigh && current < kWrapLow;
}

std::unique_ptr<Talker> makeTalker(uint32_t senderA, uint32_t senderB) {
    std::unique_ptr<Talker> talker(new (std::nothrow) Talker);
    if (talker == nullptr) return nullptr;
    talker->decoder.reset(codec_state_create());
    if (talker->decoder == nullptr) return nullptr;
    talker->senderA = senderA;
    talker->senderB = senderB;
    return talker;
}

}  // namespace

Talker* TalkerTable::lookup(uint32_t senderA, uint32_t senderB) {
    for (std::unique_ptr<Talker>& slot : slots_) {
        if (slot == nullptr) {
            slot = makeTalker(senderA, senderB);
            return slot.get();
        }
        if (slot->senderA == senderA && slot->senderB == senderB) return slot.get();
    }
    // Made before the victim goes, so a failure leaves the table as it was.
    std::unique_ptr<Talker> talker = makeTalker(senderA, senderB);
    if (talker == nullptr) return nullptr;
    std::unique_ptr<Talker>& victim = slots_[victimSlot()];
    victim = std::move(talker);
    return victim.get();
}

int TalkerTable::victimSlot() const {
    // Strictly smaller only: among equally old talkers the lowest slot goes.
    int victim = 0;
    for (int i = 1; i < kTalkerSlots; ++i)
        if (slots_[i]->lastHeard < slots_[victim]->lastHeard) victim = i;
    return victim;
}

void TalkerTable::freeTalkers() {
    for (std::unique_ptr<Talker>& slot : slots_) slot.reset();
}

bool noteArrival(Talker& talker, const VoicePacket& packet, int safeWrite, int64_t now) {
    talker.lastHeard = now;
    const bool isNew = packet.stream != talker.lastStream;
    if (wrapped(talker.lastStream, packet.stream)) ++talker.streamWraps;
    talker.lastStream = packet.stream;
    if (isNew) {
        talker.seqWraps = 0;
        talker.lastSeq = 0;
        // The first packet heard lands at latency + safeWrite, whatever its number.
        talker.streamBase = talker.latency + safeWrite - packet.seq * kBlockSamples;
        codec_state_reset(talker.decoder.get());
    }
    if (wrapped(talker.lastSeq, packet.seq)) ++talker.seqWraps;
    talker.lastSeq = packet.seq;
    return isNew;
}

int64_t packetPosition(const Talker& talker) {
    const int64_t extendedSeq = int64_t{talker.seqWraps} * 256 + talker.lastSeq;
    return talker.streamBase + extendedSeq * kBlockSamples;
}

NumberingInfo numberingInfo(const Talker& talker) {
    return {(talker.streamWraps << 8) | talker.lastStream, (talker.seqWraps << 8) | talker.lastSeq};
}

void raiseLatency(Talker& talker, int amount, int ringLength) {
    if (talker.latency + amount >= kLatencyLimit) return;
    talker.latency += amount;
    // C++ remainder keeps the sign: a negative base stays negative.
    talker.streamBase = (talker.streamBase + amount) % ringLength;
}

void saveHistory(Talker& talker, const float* samples) {
    std::copy(samples, samples + kHistorySamples, talker.history.begin());
    talker.historyCount = kHistorySamples;
}

void loadHistory(const Talker& talker, float* destination) {
    if (talker.historyCount >= kHistorySamples)
        std::copy(talker.history.begin(), talker.history.end(), destination);
    else
        std::fill(destination, destination + kHistorySamples, 0.0f);
}

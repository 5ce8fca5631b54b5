/*
 * Serializes all packet handling behind one process-wide critical section, held by each
 * ReceivePathGuard for its lifetime, and owns the talker table every pipeline shares; the guard
 * parameters make callers hold the lock first.
 */
#include "receive_path.h"

#include "talker_table.h"

namespace {

constexpr int kTaken = 0;
constexpr int kRejected = 1;

struct ReceivePathLock {
    ReceivePathLock() { InitializeCriticalSection(&section); }
    ~ReceivePathLock() { DeleteCriticalSection(&section); }
    CRITICAL_SECTION section;
};

CRITICAL_SECTION& receivePathSection() {
    static ReceivePathLock lock;
    return lock.section;
}

TalkerTable& sharedTalkers() {
    static TalkerTable table;
    return table;
}

}  // namespace

ReceivePathGuard::ReceivePathGuard() { EnterCriticalSection(&receivePathSection()); }

ReceivePathGuard::~ReceivePathGuard() { LeaveCriticalSection(&receivePathSection()); }

int receivePacket(const ReceivePathGuard&, Pipeline& pipeline, uint32_t senderA, uint32_t senderB,
                  const VoicePacket* packet, int length) {
    Talker* talker = sharedTalkers().lookup(senderA, senderB);
    // The lookup comes before these checks, so a rejected packet can still add or evict a talker.
    if (talker == nullptr || length != PARLO_PACKET_BYTES || packet == nullptr) return kRejected;
    pipeline.packetArrival(*talker, *packet);
    return kTaken;
}

void freeSharedTalkers(const ReceivePathGuard&) { sharedTalkers().freeTalkers(); }

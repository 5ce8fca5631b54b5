/*
 * Loops packets back into their own pipeline: send queues copies under lock_, counts them and
 * signals wake_, and the receiver thread drains the queue into Parlo_Receive, counting each
 * packet.
 */
#include "packet_loopback.h"

#include <cstdint>

namespace {
constexpr DWORD kPollMs = 20;
constexpr DWORD kThreadEndMs = 10000;
}  // namespace

PacketLoopback::PacketLoopback(Pipeline* pipeline)
    : pipeline_(pipeline), wake_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
    // The lock and thread exist before the send procedure is installed, so the first send finds
    // both ready.
    InitializeCriticalSection(&lock_);
    thread_ = CreateThread(nullptr, 0, receiverMain, this, 0, nullptr);
    Parlo_SetNetSendProc(pipeline_, send, static_cast<int>(reinterpret_cast<intptr_t>(this)));
}

PacketLoopback::~PacketLoopback() {
    // Removing the send procedure first stops new packets, so the drain below is final.
    Parlo_SetNetSendProc(pipeline_, nullptr, 0);
    InterlockedExchange(&stopping_, 1);
    SetEvent(wake_);
    if (thread_ != nullptr) {
        // The thread drains whatever is still queued before it sees stopping_; the wait is capped
        // at ten seconds.
        WaitForSingleObject(thread_, kThreadEndMs);
        CloseHandle(thread_);
    }
    CloseHandle(wake_);
    DeleteCriticalSection(&lock_);
}

bool PacketLoopback::waitUntilHandedOver(unsigned timeoutMs) const {
    const DWORD start = GetTickCount();
    while (handedOver_ < sent_) {
        // Unsigned subtraction of tick counts stays correct when the counter wraps.
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(kPollMs);
    }
    return true;
}

int __cdecl PacketLoopback::send(int user, const VoicePacket* packet, int length) {
    auto* self = reinterpret_cast<PacketLoopback*>(static_cast<intptr_t>(user));
    // Packets of the wrong size, and null packets, are dropped without being counted.
    if (length != PARLO_PACKET_BYTES || packet == nullptr) return 0;
    EnterCriticalSection(&self->lock_);
    self->queue_.push_back(*packet);
    LeaveCriticalSection(&self->lock_);
    InterlockedIncrement(&self->sent_);
    if (packet->last == 1) InterlockedIncrement(&self->endPackets_);
    // wake_ auto-resets, so a signal set while the receiver is busy still wakes its next wait.
    SetEvent(self->wake_);
    return 0;
}

bool PacketLoopback::takeNext(VoicePacket& packet) {
    EnterCriticalSection(&lock_);
    const bool any = !queue_.empty();
    if (any) {
        packet = queue_.front();
        queue_.pop_front();
    }
    LeaveCriticalSection(&lock_);
    return any;
}

DWORD WINAPI PacketLoopback::receiverMain(void* context) {
    auto* self = static_cast<PacketLoopback*>(context);
    for (;;) {
        VoicePacket packet;
        while (self->takeNext(packet)) {
            if (Parlo_Receive(kLoopbackSenderA, kLoopbackSenderB, &packet, PARLO_PACKET_BYTES,
                              self->pipeline_) == 0)
                InterlockedIncrement(&self->received_);
            InterlockedIncrement(&self->handedOver_);
        }
        // Everything queued before the stop has been handed over.
        if (self->stopping_ != 0) return 0;
        WaitForSingleObject(self->wake_, INFINITE);
    }
}

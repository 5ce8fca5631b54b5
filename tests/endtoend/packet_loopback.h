// A host that carries every packet its pipeline sends straight back into the same pipeline, as
// if another player had sent it. The send procedure runs on the capture thread with the capture
// lock held, which must not nest with the receive side's locks, so it only queues a copy; a
// receiver thread of its own hands the copies to Parlo_Receive in order.
#pragma once

#include <windows.h>

#include <deque>

#include "parlo.h"

// The sender words the looped-back packets arrive with.
constexpr int kLoopbackSenderA = 7;
constexpr int kLoopbackSenderB = 9;

class PacketLoopback {
  public:
    // Installs the send procedure on the pipeline and starts the receiver thread.
    explicit PacketLoopback(Pipeline* pipeline);
    // Removes the send procedure, hands over what is still queued and ends the thread.
    ~PacketLoopback();
    PacketLoopback(const PacketLoopback&) = delete;
    PacketLoopback& operator=(const PacketLoopback&) = delete;

    // True once every packet sent so far has been handed over, polled until timeoutMs.
    bool waitUntilHandedOver(unsigned timeoutMs) const;
    // Packets the pipeline sent (end packets included), those Parlo_Receive took (result 0),
    // and the end packets among those sent.
    long sent() const { return sent_; }
    long received() const { return received_; }
    long endPackets() const { return endPackets_; }

  private:
    static int __cdecl send(int user, const VoicePacket* packet, int length);
    static DWORD WINAPI receiverMain(void* self);
    bool takeNext(VoicePacket& packet);

    Pipeline* pipeline_;
    CRITICAL_SECTION lock_;
    std::deque<VoicePacket> queue_;
    HANDLE wake_;
    HANDLE thread_ = nullptr;
    volatile LONG stopping_ = 0;
    volatile LONG sent_ = 0;
    volatile LONG received_ = 0;
    volatile LONG endPackets_ = 0;
    volatile LONG handedOver_ = 0;  // packets taken off the queue and through Parlo_Receive
};

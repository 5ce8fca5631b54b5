/*
 * Keeps a record of what the pipeline hands the host. The send and filter procedures append to one
 * process-wide log under a critical section, because they run on another thread while the test
 * thread reads copies of the log. Tests call clear before each test, and waitForPackets polls the
 * packet count. transmissionsOf rebuilds talk spurts from the packet numbering and fails the
 * calling test on any packet out of order.
 */
#include "capture_host.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr DWORD kPollMs = 20;

struct Log {
    Log() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::vector<SentPacket> packets;
    std::vector<int16_t> samples;
};

Log& log() {
    // A function-local static, so the critical section is initialized on first use, before any
    // thread can enter it.
    static Log instance;
    return instance;
}

// Holds the log's lock for a scope.
class LogLock {
  public:
    LogLock() { EnterCriticalSection(&log().lock); }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;
    ~LogLock() { LeaveCriticalSection(&log().lock); }
};

}  // namespace

namespace captureHost {

int __cdecl send(int user, const VoicePacket* packet, int length) {
    EXPECT_EQ(length, PARLO_PACKET_BYTES);
    LogLock held;
    log().packets.push_back({packet->stream, packet->seq, packet->last, user});
    return 0;
}

int __cdecl filter(int count, short* samples, Pipeline*, int, int, int, int) {
    // A call without samples logs nothing.
    if (samples == nullptr) return 0;
    LogLock held;
    log().samples.insert(log().samples.end(), samples, samples + count);
    return 0;
}

void clear() {
    LogLock held;
    log().packets.clear();
    log().samples.clear();
}

std::vector<SentPacket> packets() {
    LogLock held;
    return log().packets;
}

std::vector<int16_t> capturedSamples() {
    LogLock held;
    return log().samples;
}

bool waitForPackets(size_t count, unsigned timeoutMs) {
    // The wait is counted in polls rather than clock time, so 30000 ms allows up to 1500 sleeps of
    // 20 ms.
    for (unsigned waited = 0; packets().size() < count; waited += kPollMs) {
        if (waited >= timeoutMs) return false;
        Sleep(kPollMs);
    }
    return true;
}

}  // namespace captureHost

std::ostream& operator<<(std::ostream& out, const Transmission& transmission) {
    return out << "{stream " << transmission.stream << ", " << transmission.audioPackets
               << " audio packets" << (transmission.ended ? ", ended}" : ", open}");
}

std::vector<SentPacket> packetsOf(const std::vector<SentPacket>& packets, int user) {
    std::vector<SentPacket> chosen;
    for (const SentPacket& packet : packets)
        if (packet.user == user) chosen.push_back(packet);
    return chosen;
}

std::vector<Transmission> transmissionsOf(const std::vector<SentPacket>& packets) {
    std::vector<Transmission> transmissions;
    for (const SentPacket& packet : packets) {
        // A new transmission begins at the first packet, or at the packet after an end packet.
        const bool starts = transmissions.empty() || transmissions.back().ended;
        if (starts) {
            if (!transmissions.empty()) {
                // Stream numbers wrap at 256, so stream 255 is followed by stream 0.
                EXPECT_EQ((transmissions.back().stream + 1) & 0xFF, packet.stream);
            }
            transmissions.push_back({packet.stream, 0, false});
        }
        Transmission& current = transmissions.back();
        EXPECT_EQ(current.stream, packet.stream);
        // Audio packets are numbered from 1, and the end packet takes the next number: two audio
        // packets are seq 1 and 2, then the end packet is seq 3.
        EXPECT_EQ(current.audioPackets + 1, packet.seq) << "stream " << packet.stream;
        if (packet.last != 0)
            current.ended = true;
        else
            ++current.audioPackets;
    }
    return transmissions;
}

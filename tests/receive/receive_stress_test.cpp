// Hostile input to Parlo_Receive through the real DLL: odd lengths and random bytes from many
// senders, on several threads and two pipelines at once, for a bounded time. Nothing may crash,
// every packet gets the answer its length calls for, and the process keeps its handle count and
// heap size.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "parlo.h"

namespace {

constexpr int kThreads = 4;
constexpr int kSenders = 40;  // five times the talker table
constexpr auto kRunTime = std::chrono::milliseconds(2500);

std::atomic<int> filterCalls{0};
std::atomic<int> badFilterArguments{0};

int __cdecl compressedFilter(int length, const unsigned char* payload, Pipeline*, int, int, int,
                             int, int flags, int) {
    if (length != 81 || payload == nullptr || (flags & ~3) != 0) ++badFilterArguments;
    ++filterCalls;
    return 0;
}

int __cdecl decodedFilter(int count, float* samples, Pipeline*, int, int, int, int, int flags,
                          int) {
    if (count != 6480 || samples == nullptr || (flags & ~3) != 0) ++badFilterArguments;
    for (int i = 0; i < count; i += 97)
        if (!(samples[i] == samples[i])) ++badFilterArguments;  // NaN
    return 0;
}

// Busy bytes in all the process's heaps.
int64_t heapBytesInUse() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    int64_t total = 0;
    for (HANDLE heap : heaps) {
        if (!HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heap, &entry))
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) total += entry.cbData;
        HeapUnlock(heap);
    }
    return total;
}

// The process's private commit; Wine fills only the older name of the same figure.
int64_t privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    return static_cast<int64_t>(std::max(counters.PrivateUsage, counters.PagefileUsage));
}

// The handle count where the system keeps one; else the value of a fresh handle, which the
// handle table takes from its lowest free entry, so leaked handles push it up.
uintptr_t handleMeasure() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return count;
    HANDLE probe = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(probe);
    return reinterpret_cast<uintptr_t>(probe) / 4;
}

struct Tally {
    int sent = 0;
    int wrongAnswers = 0;
};

// One sender's packet of random bytes, of a length drawn mostly 85 and otherwise odd.
void sendRandomPackets(Pipeline* const* pipelines, uint32_t seed,
                       std::chrono::steady_clock::time_point until, Tally* tally) {
    std::mt19937 random(seed);
    static const int kLengths[] = {85, 85, 85, 85,      85,      85,     0,
                                   84, 86, -1, INT_MIN, INT_MAX, 1 << 20};
    // Room for the longest length that is read (85), and more, since odd lengths are not read.
    std::vector<unsigned char> bytes(4096);
    while (std::chrono::steady_clock::now() < until) {
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
        const int length = kLengths[random() % (sizeof(kLengths) / sizeof(kLengths[0]))];
        const int sender = static_cast<int>(random() % kSenders);
        // Some senders number their packets sensibly, the rest send noise.
        const VoicePacket* packet = reinterpret_cast<const VoicePacket*>(bytes.data());
        const int result =
            Parlo_Receive(sender, sender * 7919, packet, length, pipelines[random() % 2]);
        if (result != (length == PARLO_PACKET_BYTES ? 0 : 1)) ++tally->wrongAnswers;
        ++tally->sent;
    }
}

int runThreads(Pipeline* const* pipelines, uint32_t seed, Tally* total) {
    const auto until = std::chrono::steady_clock::now() + kRunTime;
    std::vector<Tally> tallies(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(sendRandomPackets, pipelines, seed + t, until, &tallies[t]);
    for (std::thread& thread : threads) thread.join();
    for (const Tally& tally : tallies) {
        total->sent += tally.sent;
        total->wrongAnswers += tally.wrongAnswers;
    }
    return total->sent;
}

TEST(ReceiveStress, RandomPacketsFromManySendersOnSeveralThreads) {
    Parlo_Init();
    Pipeline* pipelines[2];
    for (Pipeline*& p : pipelines) {
        PipelineConfig config = {};
        config.size = sizeof(config);
        config.noPlayback = 1;
        config.noRecording = 1;
        p = Parlo_CreatePipeline(&config);
        ASSERT_NE(p, nullptr);
        Parlo_SetPlaybackFilterCProc(p, compressedFilter, 0);
        Parlo_SetPlaybackFilterProc(p, decodedFilter, 0);
    }

    // A first round fills the talker table and whatever the runtime keeps once made.
    Tally warmUp;
    runThreads(pipelines, 1, &warmUp);
    const uintptr_t handlesBefore = handleMeasure();
    const int64_t heapBefore = heapBytesInUse();
    const int64_t privateBefore = privateBytes();

    Tally measured;
    runThreads(pipelines, 100, &measured);
    const uintptr_t handlesAfter = handleMeasure();
    const int64_t heapAfter = heapBytesInUse();
    const int64_t privateAfter = privateBytes();
    std::printf(
        "packets: %d + %d, heap in use %lld -> %lld bytes, private %lld -> %lld bytes, "
        "handles %lu -> %lu\n",
        warmUp.sent, measured.sent, static_cast<long long>(heapBefore),
        static_cast<long long>(heapAfter), static_cast<long long>(privateBefore),
        static_cast<long long>(privateAfter), static_cast<unsigned long>(handlesBefore),
        static_cast<unsigned long>(handlesAfter));

    EXPECT_EQ(warmUp.wrongAnswers + measured.wrongAnswers, 0);
    EXPECT_EQ(badFilterArguments.load(), 0);
    EXPECT_GT(filterCalls.load(), 100);
    // Each replaced talker would leak two decoder records (kilobytes): hundreds are replaced.
    EXPECT_LT(heapAfter - heapBefore, 256 * 1024);
    EXPECT_LT(privateAfter - privateBefore, 4 * 1024 * 1024);
    EXPECT_LE(handlesAfter, handlesBefore + 2);

    for (Pipeline* p : pipelines) Parlo_DestroyPipeline(p);
    Parlo_Shutdown();
}

}  // namespace

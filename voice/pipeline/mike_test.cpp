#include "mike_test.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "transmit_control.h"

namespace {

constexpr int kSilenceLimit = 10;  // samples within +-10 count as an unplugged microphone
constexpr uint64_t kPacketByteMilliseconds = sizeof(VoicePacket) * 1000;
constexpr DWORD kMillisecondsPerSecond = 1000;

// The recording of the test in progress; its send procedure and record filter get user 0 and
// find it here. Only the capture thread writes it while recording runs, and stop waits for that
// thread under the capture lock, so the caller reads it safely afterwards.
struct MikeRecording {
    unsigned char* bytes = nullptr;
    uint64_t capacity = 0;
    uint64_t recorded = 0;
    bool silent = true;
};

MikeRecording recording;

int __cdecl keepPacket(int, const VoicePacket* packet, int length) {
    // Packets that no longer fit whole are dropped.
    if (length > 0 && recording.recorded + length <= recording.capacity) {
        std::memcpy(recording.bytes + recording.recorded, packet, length);
        recording.recorded += length;
    }
    return 0;
}

int __cdecl watchForSound(int count, short* samples, Pipeline*, int, int, int, int) {
    if (samples == nullptr || !recording.silent) return 0;
    for (int i = 0; i < count; ++i) {
        if (samples[i] > kSilenceLimit || samples[i] < -kSilenceLimit) {
            recording.silent = false;
            break;
        }
    }
    return 0;
}

// Waits the whole test length, however many seconds the host asked for.
void sleepSeconds(int seconds) {
    for (int i = 0; i < seconds; ++i) Sleep(kMillisecondsPerSecond);
}

// Feeds the recording to the receive path at the pace it was recorded, one packet per slot;
// the slots follow the start time, so a late wake-up does not delay the rest.
DWORD WINAPI feedPlayback(LPVOID argument) {
    Pipeline* pipeline = static_cast<Pipeline*>(argument);
    const DWORD start = GetTickCount();
    DWORD due = start;
    for (uint64_t offset = 0; offset + sizeof(VoicePacket) <= recording.recorded;
         offset += sizeof(VoicePacket)) {
        const auto* packet = reinterpret_cast<const VoicePacket*>(recording.bytes + offset);
        Parlo_Receive(0, 0, packet, sizeof(VoicePacket), pipeline);
        due += kPacketMilliseconds;
        const auto wait = static_cast<int32_t>(due - GetTickCount());
        if (wait > 0) Sleep(static_cast<DWORD>(wait));
    }
    return 0;
}

struct ThreadHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

struct SavedProcedures {
    NetSendProc netSend;
    int netSendUser;
    RecordFilterProc recordFilter;
    int recordFilterUser;
};

SavedProcedures installTestProcedures(DSoundPipeline& pipeline) {
    const SavedProcedures saved = {pipeline.netSendProc, pipeline.netSendUser,
                                   pipeline.recordFilterProc, pipeline.recordFilterUser};
    pipeline.netSendProc = keepPacket;
    pipeline.netSendUser = 0;
    pipeline.recordFilterProc = watchForSound;
    pipeline.recordFilterUser = 0;
    return saved;
}

void restoreProcedures(DSoundPipeline& pipeline, const SavedProcedures& saved) {
    pipeline.recordFilterProc = saved.recordFilter;
    pipeline.recordFilterUser = saved.recordFilterUser;
    pipeline.netSendProc = saved.netSend;
    pipeline.netSendUser = saved.netSendUser;
}

// Plays the recording back and returns once the feeder is done with it.
void playBack(DSoundPipeline& pipeline, int seconds) {
    std::unique_ptr<void, ThreadHandle> feeder(
        CreateThread(nullptr, 0, feedPlayback, &pipeline, 0, nullptr));
    if (feeder == nullptr) return;
    sleepSeconds(seconds);
    WaitForSingleObject(feeder.get(), INFINITE);
}

}  // namespace

int runMikeTest(DSoundPipeline& pipeline, int seconds, int playBackFlag) {
    // A negative length would otherwise become a huge buffer and a wait of weeks.
    if (seconds < 0) seconds = 0;
    recording.recorded = 0;
    recording.silent = true;
    const SavedProcedures saved = installTestProcedures(pipeline);

    // Room for one 85-byte packet per 294 ms; a buffer that cannot be had records nothing.
    const uint64_t capacity =
        static_cast<uint64_t>(seconds) * kPacketByteMilliseconds / kPacketMilliseconds;
    std::unique_ptr<unsigned char[]> buffer;
    if (capacity > 0 && capacity <= SIZE_MAX)
        buffer.reset(new (std::nothrow) unsigned char[static_cast<size_t>(capacity)]);
    recording.bytes = buffer.get();
    recording.capacity = buffer ? capacity : 0;

    startRecording(pipeline, false);
    sleepSeconds(seconds);
    stopRecording(pipeline);
    restoreProcedures(pipeline, saved);

    const bool heardSomething = !recording.silent;
    if (heardSomething && playBackFlag == 1) playBack(pipeline, seconds);
    recording.bytes = nullptr;
    recording.capacity = 0;
    return heardSomething ? 1 : 0;
}

// The packets a pipeline hands to the host's send procedure, collected across threads, and the
// other things the transmit tests share when they drive the real library.
#pragma once

#include <windows.h>

#include <vector>

#include "parlo.h"

struct LoggedPacket {
    int stream;
    int seq;
    int last;
};

// One log per test process; the send procedure finds it without a user value.
class PacketLog {
  public:
    static void clear();
    static std::vector<LoggedPacket> snapshot();
    // True once at least count packets have arrived, polled until timeoutMs.
    static bool waitForCount(size_t count, unsigned timeoutMs);
    static int __cdecl send(int user, const VoicePacket* packet, int length);
};

// A pipeline made through the DLL with the given recording choice and no playback, destroyed
// at the end of the scope.
class TestPipeline {
  public:
    explicit TestPipeline(bool noRecording = false, bool noPlayback = true);
    ~TestPipeline();
    TestPipeline(const TestPipeline&) = delete;
    TestPipeline& operator=(const TestPipeline&) = delete;

    Pipeline* get() const { return pipeline_; }
    int setUpResult() const { return setUpResult_; }
    // Destroys it now, as a host would.
    void destroy();

  private:
    Pipeline* pipeline_ = nullptr;
    int setUpResult_ = 0;
};

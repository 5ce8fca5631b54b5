// What stopping and tearing down send through either recording method: one end-of-transmission
// packet per stop on an open device, none for a stop that finds nothing to stop, and the end
// packets of a pipeline's teardown. The microphone sink stays silent: blocks are digital silence.
#include <gtest/gtest.h>

#include <vector>

#include "capture_fixture.h"

namespace {

constexpr DWORD kPackingMs = 800;  // a block that takes long to pack

HANDLE packingStarted = nullptr;
LONG slowBlocksLeft = 0;

// The host's filter, slowed down on one block so that a stop arrives while it is packed.
int __cdecl slowFilter(int count, short* samples, Pipeline* pipeline, int stream, int seqPosition,
                       int flags, int user) {
    if (samples != nullptr && InterlockedExchange(&slowBlocksLeft, 0) == 1) {
        SetEvent(packingStarted);
        Sleep(kPackingMs);
    }
    return captureHost::filter(count, samples, pipeline, stream, seqPosition, flags, user);
}

struct Method {
    const char* name;
    int wav;
    int teardownEndPackets;  // wave input stops, then closes, which stops once more
    int takeOverEndPackets;  // a device taken over by another pipeline is closed first
};

class CaptureStop : public CaptureTest, public ::testing::WithParamInterface<Method> {
  protected:
    void SetUp() override {
        CaptureTest::SetUp();
        setDword("wav", GetParam().wav);
    }
};

TEST_P(CaptureStop, EveryStopOfARunningDeviceEndsItsTransmissionOnce) {
    HostPipeline pipeline;
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    for (int round = 1; round <= 3; ++round) {
        Parlo_StartRecording(pipeline.get(), 0);
        ASSERT_TRUE(captureHost::waitForPackets(captureHost::packets().size() + 2, kPacketWaitMs));
        Parlo_StopRecording(pipeline.get());
        Parlo_StopRecording(pipeline.get());  // already stopped: nothing to send
    }
    Sleep(kQuietSpellMs);  // nothing trails a stop

    const std::vector<Transmission> transmissions = transmissionsOf(captureHost::packets());
    ASSERT_EQ(transmissions.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(transmissions[index].stream, index + 1);
        EXPECT_GE(transmissions[index].audioPackets, 2);
        EXPECT_TRUE(transmissions[index].ended);
    }
}

TEST_P(CaptureStop, StopBeforeAnyBlockSendsOnlyTheEndPacket) {
    HostPipeline pipeline;
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    Parlo_StartRecording(pipeline.get(), 0);
    Parlo_StopRecording(pipeline.get());
    Sleep(kQuietSpellMs);  // a block completed by the stop is not sent late
    EXPECT_EQ(transmissionsOf(captureHost::packets()), (std::vector<Transmission>{{1, 0, true}}));

    // The next start records afresh into a new transmission.
    Parlo_StartRecording(pipeline.get(), 0);
    ASSERT_TRUE(captureHost::waitForPackets(3, kPacketWaitMs));
    Parlo_StopRecording(pipeline.get());
    const std::vector<Transmission> transmissions = transmissionsOf(captureHost::packets());
    ASSERT_EQ(transmissions.size(), 2u);
    EXPECT_EQ(transmissions[1].stream, 2);
    EXPECT_TRUE(transmissions[1].ended);
}

TEST_P(CaptureStop, StopWhileABlockIsPackedEndsTheTransmissionAfterIt) {
    HostPipeline pipeline;
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    packingStarted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    slowBlocksLeft = 1;
    Parlo_SetRecordFilterProc(pipeline.get(), slowFilter, 0);
    Parlo_StartRecording(pipeline.get(), 0);
    ASSERT_EQ(WaitForSingleObject(packingStarted, kPacketWaitMs), WAIT_OBJECT_0);
    Parlo_StopRecording(pipeline.get());
    CloseHandle(packingStarted);
    Sleep(kQuietSpellMs);  // blocks that completed meanwhile are not sent after the stop

    // Blocks that completed while it was packed belong to the same wake-up and come first too.
    const std::vector<Transmission> transmissions = transmissionsOf(captureHost::packets());
    ASSERT_EQ(transmissions.size(), 1u) << ::testing::PrintToString(transmissions);
    EXPECT_GE(transmissions[0].audioPackets, 1);
    EXPECT_TRUE(transmissions[0].ended);
}

TEST_P(CaptureStop, TeardownOfAnIdleDeviceSendsItsEndPackets) {
    HostPipeline pipeline;
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    pipeline.destroy();
    const std::vector<Transmission> transmissions = transmissionsOf(captureHost::packets());
    ASSERT_EQ(transmissions.size(), static_cast<size_t>(GetParam().teardownEndPackets));
    for (size_t index = 0; index < transmissions.size(); ++index)
        EXPECT_EQ(transmissions[index], (Transmission{static_cast<int>(index) + 1, 0, true}));
}

TEST_P(CaptureStop, TeardownWhileRecordingEndsTheTransmissionFirst) {
    HostPipeline pipeline;
    ASSERT_EQ(pipeline.setUpResult(), PARLO_OK);
    Parlo_StartRecording(pipeline.get(), 0);
    ASSERT_TRUE(captureHost::waitForPackets(2, kPacketWaitMs));
    pipeline.destroy();
    Sleep(kQuietSpellMs);

    const std::vector<Transmission> transmissions = transmissionsOf(captureHost::packets());
    ASSERT_EQ(transmissions.size(), static_cast<size_t>(GetParam().teardownEndPackets));
    EXPECT_GE(transmissions[0].audioPackets, 2);
    for (const Transmission& transmission : transmissions) EXPECT_TRUE(transmission.ended);
    if (transmissions.size() == 2) {
        EXPECT_EQ(transmissions[1], (Transmission{2, 0, true}));
    }
}

// As when the wizard makes a pipeline of its own beside the host's: the newer pipeline's blocks
// reach its own host, never the older pipeline's.
TEST_P(CaptureStop, ASecondPipelineRecordsForItsOwnHost) {
    constexpr int kFirstUser = 1;
    constexpr int kSecondUser = 2;
    HostPipeline first(false, kFirstUser);
    ASSERT_EQ(first.setUpResult(), PARLO_OK);
    HostPipeline second(false, kSecondUser);
    ASSERT_EQ(second.setUpResult(), PARLO_OK);
    Parlo_StartRecording(second.get(), 0);
    ASSERT_TRUE(captureHost::waitForPackets(3, kPacketWaitMs));
    Parlo_StopRecording(second.get());
    second.destroy();
    first.destroy();

    const std::vector<SentPacket> packets = captureHost::packets();
    const std::vector<Transmission> secondSent = transmissionsOf(packetsOf(packets, kSecondUser));
    ASSERT_GE(secondSent.size(), 1u);
    EXPECT_GE(secondSent[0].audioPackets, 2);
    EXPECT_TRUE(secondSent[0].ended);
    const std::vector<SentPacket> firstSent = packetsOf(packets, kFirstUser);
    EXPECT_EQ(transmissionsOf(firstSent),
              std::vector<Transmission>(static_cast<size_t>(GetParam().takeOverEndPackets),
                                        Transmission{1, 0, true}));
}

INSTANTIATE_TEST_SUITE_P(Methods, CaptureStop,
                         ::testing::Values(Method{"WaveInput", 1, 2, 1},
                                           Method{"DirectSound", 0, 1, 0}),
                         [](const ::testing::TestParamInfo<Method>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// Pipelines that open the sound devices, through the real DLL on the test sound server: which
// playback objects the getters hand out, and a host's own device object.
#include <dsound.h>
#include <gtest/gtest.h>

#include "parlo.h"
#include "registry_fixture.h"

namespace {

// Fixture for the device cases: it builds on CleanSettingsTest's SetUp and TearDown and wraps each
// case in one Parlo_Init/Parlo_Shutdown pair.
class PipelineDevices : public CleanSettingsTest {
  protected:
    void SetUp() override {
        CleanSettingsTest::SetUp();
        // recv_only is written before Parlo_Init runs, so the setting is already in place when the
        // library starts.
        setDword("recv_only", 0);
        ASSERT_EQ(Parlo_Init(), PARLO_OK);
    }
    void TearDown() override {
        // Shutdown comes before the base TearDown, so the library is stopped before the settings
        // fixture does its own cleanup.
        Parlo_Shutdown();
        CleanSettingsTest::TearDown();
    }
    // Builds a config with playback on and recording off. A null device means the pipeline opens
    // its own, as the first case shows. The size must be set, because creation rejects a record
    // that declares too few bytes.
    static PipelineConfig playbackOnly(IDirectSound* device) {
        PipelineConfig config = {};
        config.size = sizeof(config);
        config.playbackDevice = device;
        config.noRecording = 1;
        return config;
    }
};

TEST_F(PipelineDevices, APlayingPipelineHandsOutItsBufferAndDevice) {
    const PipelineConfig config = playbackOnly(nullptr);
    Pipeline* p = Parlo_CreatePipeline(&config);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
    IDirectSoundBuffer* buffer = Parlo_GetSoundBuffer(p);
    ASSERT_NE(buffer, nullptr);
    IDirectSound* device = Parlo_GetPlaybackDevice(p);
    ASSERT_NE(device, nullptr);
    DWORD status = 0;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    // By the time creation returns, the buffer is already playing in looping mode.
    EXPECT_NE(status & DSBSTATUS_LOOPING, 0u);
    Parlo_DestroyPipeline(p);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
}

TEST_F(PipelineDevices, AHostsDeviceObjectIsUsedAndLeftToTheHost) {
    IDirectSound* own = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &own, nullptr), DS_OK);
    // The host sets the cooperative level itself before handing the object over.
    ASSERT_EQ(own->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY), DS_OK);
    const PipelineConfig config = playbackOnly(own);
    Pipeline* p = Parlo_CreatePipeline(&config);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
    // The getter hands back the host's own pointer, not a different object.
    EXPECT_EQ(Parlo_GetPlaybackDevice(p), own);
    Parlo_DestroyPipeline(p);
    DSCAPS caps = {};
    caps.dwSize = sizeof(caps);
    EXPECT_EQ(own->GetCaps(&caps), DS_OK) << "the pipeline must not release the host's object";
    // This balances the DirectSoundCreate above, since the host still owns its reference.
    own->Release();
}

TEST_F(PipelineDevices, PlaybackOffLeavesTheHostsDeviceUnreported) {
    IDirectSound* own = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &own, nullptr), DS_OK);
    PipelineConfig config = playbackOnly(own);
    // noPlayback wins over a supplied device: the pipeline makes no buffer and reports neither the
    // buffer nor the host's object.
    config.noPlayback = 1;
    Pipeline* p = Parlo_CreatePipeline(&config);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
    EXPECT_EQ(Parlo_GetSoundBuffer(p), nullptr);
    EXPECT_EQ(Parlo_GetPlaybackDevice(p), nullptr);
    Parlo_DestroyPipeline(p);
    own->Release();
}

}  // namespace

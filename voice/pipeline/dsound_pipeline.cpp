/*
 * Builds, sets up and tears down the DirectSound pipeline. The constructor reads the record volume
 * and the detect level from the settings, with 128 as the fallback for each. setUp starts
 * recording and then playback, and restart repeats that with the configuration the last set-up
 * stored. The ring, its lock and the encoder state live as long as the object.
 */
#include "dsound_pipeline.h"

#include <cstdint>
#include <new>

#include "critical_section_guard.h"
#include "level_gate.h"
#include "playback_output.h"
#include "settings_store.h"
#include "transmit_control.h"

namespace {

constexpr int kDefaultRecordVolume = 128;
constexpr int kDefaultDetectLevel = 128;

int readLevel(const char* name, int fallback) {
    // The value starts as the fallback, so the fallback is returned whenever readDword does not
    // write it.
    uint32_t value = static_cast<uint32_t>(fallback);
    SettingsStore::readDword(name, &value);
    return static_cast<int>(value);
}

}  // namespace

DSoundPipeline::DSoundPipeline(HINSTANCE module) : moduleHandle(module) {
    outgoingPacket.kind = 0;
    rebuildClickSounds();

    mixBuffer = new (std::nothrow) short[ringLength()]();
    InitializeCriticalSection(&bufferLock);

    recordMethod = kRecordMethodNone;
    outgoingPacket.seq = 1;
    outgoingPacket.stream = 1;
    recordVolume = readLevel(kSettingRecordVolume, kDefaultRecordVolume);
    recordState = kRecordStopped;
    encoderState = codec_state_create();
    // Each new pipeline also resets the library-wide gate threshold to the stored detect level.
    setDetectLevel(readLevel(kSettingDetectLevel, kDefaultDetectLevel));
    configuration = PipelineSetup{};
}

DSoundPipeline::~DSoundPipeline() {
    // Teardown comes first because the playback thread reads mixBuffer and takes bufferLock until
    // it is joined.
    tearDown();
    delete[] mixBuffer;
    DeleteCriticalSection(&bufferLock);
    codec_state_destroy(encoderState);
}

int DSoundPipeline::setUp(int noPlayback, IDirectSound* playbackDevice, DWORD extraBufferFlags,
                          int noRecording) {
    configuration = PipelineSetup{noPlayback, playbackDevice, extraBufferFlags, noRecording};
    // Recording is set up first. Its code is returned only when playback is off or playback set-up
    // succeeds.
    int result = noRecording != 0 ? PARLO_OK : recordingSetUp(*this);
    if (noPlayback != 0) return result;
    // A playback failure is the one the host most needs to hear of.
    if (playbackSetUp(*this) != PARLO_OK) return PARLO_ERR_DIRECTSOUND;
    return result;
}

int DSoundPipeline::restart() {
    tearDown();
    // The device object stored by the last set-up keeps playback on the same device.
    const PipelineSetup stored = configuration;
    return setUp(stored.noPlayback, stored.playbackDevice, stored.extraBufferFlags,
                 stored.noRecording);
}

void DSoundPipeline::tearDown() {
    recordingTearDown(*this);
    playbackTearDown(*this);
}

void DSoundPipeline::setPlayVolume(int value) {
    // Under the receive lock, so that a packet never mixes a half-rebuilt click.
    CriticalSectionGuard guard(&receiveLock);
    Pipeline::setPlayVolume(value);
    rebuildClickSounds();
}

void DSoundPipeline::setRecordVolume(int value) { recordVolume = value; }

void DSoundPipeline::setDetectLevel(int value) {
    detectLevel = value;
    setGateThreshold(value);
}

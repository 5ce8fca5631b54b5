// The one concrete pipeline: a DirectSound playback ring fed by a playback thread, and
// recording through wave input or DirectSound capture.
#pragma once

#include <dsound.h>

#include "codec_state.h"
#include "pipeline.h"

constexpr int kRingSamples = 44100;  // two seconds of playback

enum RecordMethod { kRecordMethodNone = 0, kRecordMethodWaveIn = 1, kRecordMethodDirectSound = 2 };
enum RecordState { kRecordContinuous = 0, kRecordVoiceActivated = 1, kRecordStopped = 2 };

// Copies of the PipelineConfig members of the last set-up.
struct PipelineSetup {
    int noPlayback = 0;
    IDirectSound* playbackDevice = nullptr;  // replaced by the device playback actually uses
    DWORD extraBufferFlags = 0;
    int noRecording = 0;
};

struct DSoundPipeline : Pipeline {
    explicit DSoundPipeline(HINSTANCE moduleHandle);
    ~DSoundPipeline() override;

    void setPlayVolume(int value) override;
    int ringLength() const override;
    int safeWritePosition() override;
    void mixIntoRing(int position, const float* samples, int count) override;
    void rebuildClickSounds() override;

    // 0, or the code of the first failing device: 6 playback (overrides), 7 or 8 recording.
    int setUp(int noPlayback, IDirectSound* playbackDevice, DWORD extraBufferFlags,
              int noRecording);
    // Tears down and sets up again with the stored configuration; the record state stays.
    int restart();
    void tearDown();
    // Plain stores; the detect level also moves the library-wide gate threshold.
    void setRecordVolume(int value);
    void setDetectLevel(int value);

    IDirectSoundBuffer* playbackBuffer = nullptr;
    short* mixBuffer = nullptr;
    CRITICAL_SECTION bufferLock;
    int safeWrite = -1;  // -1 until the playback thread has measured it
    HANDLE playbackThread = nullptr;
    HANDLE playbackStopEvent = nullptr;
    HINSTANCE moduleHandle;
    CodecState* encoderState = nullptr;
    int recordMethod = kRecordMethodNone;
    int recordState = kRecordStopped;
    VoicePacket outgoingPacket = {};
    int recordVolume = 128;
    int detectLevel = 128;
    PipelineSetup configuration;
};

// The object every pipeline export works on: the host's callbacks, the volumes and click sounds,
// and the receive path (decode, filter, mix) on top of four operations that reach the output.
#pragma once

#include <windows.h>

#include "parlo.h"

struct Talker;

// Audio format of everything recorded and played: 22050 Hz, mono, 16-bit.
constexpr int kSampleRate = 22050;
constexpr int kBlockSamples = 6480;  // one packet's worth at the audio rate, 294 ms
constexpr int kCodecBlockSamples = kBlockSamples / 3;
constexpr int kPacketMilliseconds = 294;

struct Pipeline {
    Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // The virtual operations keep this order.
    virtual ~Pipeline();
    // Always 0; called by Parlo_Receive for every 85-byte packet.
    virtual int packetArrival(Talker& talker, const VoicePacket& packet);
    virtual int playVolume() const;
    // Changes playGain only for 1..255.
    virtual void setPlayVolume(int value);
    virtual int ringLength() const = 0;
    virtual int safeWritePosition() = 0;
    virtual void mixIntoRing(int position, const float* samples, int count) = 0;
    virtual void rebuildClickSounds() = 0;

    NetSendProc netSendProc = nullptr;
    int netSendUser = 0;
    bool mikeClicksOn = false;
    const short* startClickSamples = nullptr;  // inside the loaded resource, not owned
    float* startClickBuffer = nullptr;         // tripled and scaled by playGain, owned
    int startClickLength = 0;
    const short* stopClickSamples = nullptr;
    float* stopClickBuffer = nullptr;
    int stopClickLength = 0;
    float playGain = 2.0f;  // play volume / 32
    RecordFilterProc recordFilterProc = nullptr;
    int recordFilterUser = 0;
    PlaybackFilterProc playbackFilterProc = nullptr;
    int playbackFilterUser = 0;
    PlaybackFilterCProc playbackFilterCProc = nullptr;
    int playbackFilterCUser = 0;
    CRITICAL_SECTION receiveLock;
};

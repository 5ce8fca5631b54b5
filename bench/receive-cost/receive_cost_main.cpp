// receive-cost: what one received 294 ms packet costs the thread that hands it to
// Parlo_Receive (decode of 12 frames, play gain, 1:3 interpolation, mix into the ring), stage
// by stage in both synthesis modes, then as a whole through Parlo.dll for 1 and 8 senders
// talking at once, as a share of the 294 ms each packet spans.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "codec_state.h"
#include "duration_tally.h"
#include "interpolator.h"
#include "low_mips.h"
#include "melp_ana.h"
#include "melp_syn.h"
#include "parlo.h"
#include "pipeline.h"
#include "playback_ring.h"
#include "synthetic_speech.h"

namespace {

constexpr int kPackets = 100;  // about 29 s of speech per sender
constexpr int kRing = 44100;
constexpr float kPlayGain = 2.0f;

void printHeader(const char* first) {
    std::printf("| %-28s | %9s | %9s | %9s |\n", first, "mean ms", "worst ms", "of 294 ms");
    std::printf("|------------------------------|-----------|-----------|-----------|\n");
}

// packetsPerSpan packets arrive in every 294 ms.
void printRow(const char* what, const DurationTally& times, int packetsPerSpan) {
    std::printf("| %-28s | %9.3f | %9.3f | %7.2f %% |\n", what, times.meanMs(), times.worstMs,
                100.0 * packetsPerSpan * times.meanMs() / kPacketMilliseconds);
}

// Vowels of two voices with short pauses of faint noise, at the codec's rate, encoded into
// the packets a sender would send.
std::vector<VoicePacket> encodedSpeech() {
    std::vector<float> speech;
    while (speech.size() < static_cast<size_t>(kPackets) * kCodecBlockSamples) {
        append(&speech, vowel(kLowVoice, 4000, 3000.0));
        append(&speech, white_noise(1200, 30.0, static_cast<uint32_t>(speech.size())));
        append(&speech, vowel(kHighVoice, 3000, 2000.0));
    }
    const std::vector<int16_t> pcm = to_pcm16(speech);
    encoder_startup();
    CodecStatePtr encoder(codec_state_create());
    std::vector<VoicePacket> packets(kPackets);
    for (int p = 0; p < kPackets; ++p) {
        VoicePacket& packet = packets[static_cast<size_t>(p)];
        packet.stream = 1;
        packet.seq = static_cast<uint8_t>(p + 1);
        encode_superframe(&packet, encoder.get(), pcm.data() + p * kCodecBlockSamples);
    }
    encoder_shutdown();
    return packets;
}

void measureStages(const std::vector<VoicePacket>& packets, int lowMips) {
    set_low_mips(lowMips);
    CodecStatePtr decoder(codec_state_create());
    std::vector<short> ring(kRing, 0);
    float decoded[kCodecBlockSamples];
    float upsampled[kFilterDelayLine + kBlockSamples] = {};
    float filtered[kBlockSamples];
    DurationTally decode, interpolate, mix, all;
    int position = 0;
    for (const VoicePacket& packet : packets) {
        const double t0 = nowMs();
        decode_superframe(&packet, decoder.get(), decoded);
        const double t1 = nowMs();
        for (float& sample : decoded) sample *= kPlayGain;
        std::copy_n(upsampled + kBlockSamples, kFilterDelayLine, upsampled);
        upsampleByRepetition(decoded, kCodecBlockSamples, upsampled + kFilterDelayLine);
        lowpassFilter(upsampled + kFilterDelayLine, kBlockSamples, filtered);
        const double t2 = nowMs();
        mixSamples(ring.data(), kRing, position, filtered, kBlockSamples);
        const double t3 = nowMs();
        position = (position + kBlockSamples) % kRing;
        decode.add(t1 - t0);
        interpolate.add(t2 - t1);
        mix.add(t3 - t2);
        all.add(t3 - t0);
    }
    std::printf("\nStages, %s synthesis, %d packets of one sender:\n\n",
                lowMips ? "low-CPU" : "full", kPackets);
    printHeader("stage");
    printRow("decode 12 frames", decode, 1);
    printRow("gain, upsample, filter", interpolate, 1);
    printRow("mix into the ring", mix, 1);
    printRow("all stages", all, 1);
}

// Through the DLL on a pipeline without devices: talker lookup, locks, decode, filter, mix.
DurationTally measureThroughLibrary(const std::vector<VoicePacket>& packets, int senders) {
    PipelineConfig config = {};
    config.size = sizeof(config);
    config.noPlayback = 1;
    config.noRecording = 1;
    Pipeline* pipeline = Parlo_CreatePipeline(&config);
    DurationTally times;
    if (pipeline == nullptr) return times;
    for (const VoicePacket& packet : packets) {
        for (int sender = 0; sender < senders; ++sender) {
            const double t0 = nowMs();
            Parlo_Receive(sender, 0x5000 + sender, &packet, PARLO_PACKET_BYTES, pipeline);
            times.add(nowMs() - t0);
        }
    }
    Parlo_DestroyPipeline(pipeline);
    return times;
}

}  // namespace

int main() {
    std::printf("Receive cost per packet of %d samples (%d ms)\n", kBlockSamples,
                kPacketMilliseconds);
    synth_startup();
    const std::vector<VoicePacket> packets = encodedSpeech();
    measureStages(packets, 0);
    measureStages(packets, 1);
    synth_shutdown();

    // The library reads its synthesis mode from the "low_mips" setting.
    Parlo_Init();
    std::printf(
        "\nParlo_Receive through Parlo.dll, no playback device, the library's own "
        "synthesis mode:\n\n");
    printHeader("senders at once (per packet)");
    for (int senders : {1, 8}) {
        const DurationTally times = measureThroughLibrary(packets, senders);
        if (times.count == 0) {
            std::printf("no pipeline: error %d\n", Parlo_GetLastError());
            continue;
        }
        char label[40];
        std::snprintf(label, sizeof(label), "%d sender%s", senders, senders == 1 ? "" : "s");
        printRow(label, times, senders);
    }
    Parlo_Shutdown();
    return 0;
}

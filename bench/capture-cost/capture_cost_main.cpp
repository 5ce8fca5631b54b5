// capture-cost: what the capture thread spends on one 294 ms block (voice-activation gate,
// record gain and 3:1 decimation, encoding of the 12 codec frames), in both analysis modes, as
// a share of the 294 ms in which the next block arrives.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "block_conditioning.h"
#include "codec_state.h"
#include "duration_tally.h"
#include "level_gate.h"
#include "low_mips.h"
#include "melp_ana.h"
#include "melp_syn.h"

namespace {

constexpr int kBlocks = 120;  // about 35 s of audio
constexpr double kPi = 3.14159265358979323846;
constexpr double kPhraseSeconds = 2.0;
constexpr double kPauseSeconds = 1.5;

// Voiced, speech-like sound: harmonics of a gliding 100..180 Hz fundamental under a syllable
// envelope of about 4 Hz, in 2 s phrases with 1.5 s pauses of faint noise between them, so the
// gate opens and closes and the encoder meets voiced and quiet frames.
std::vector<short> speechLike() {
    std::vector<short> samples(static_cast<size_t>(kBlocks) * kBlockSamples);
    double phase = 0.0;
    unsigned noise = 12345;
    for (size_t n = 0; n < samples.size(); ++n) {
        const double t = static_cast<double>(n) / kSampleRate;
        const double pitch = 140.0 + 40.0 * std::sin(2 * kPi * 0.3 * t);
        phase += 2 * kPi * pitch / kSampleRate;
        double voiced = 0.0;
        for (int h = 1; h <= 20; ++h) voiced += std::sin(h * phase) / h;
        const double envelope = std::fmod(t, kPhraseSeconds + kPauseSeconds) < kPhraseSeconds
                                    ? std::fabs(std::sin(2 * kPi * 2.1 * t))
                                    : 0.0;
        noise = noise * 1103515245u + 12345u;
        const double hiss = ((noise >> 16) & 0x7fff) / 32768.0 - 0.5;
        samples[n] = static_cast<short>(6000.0 * envelope * voiced + 200.0 * hiss);
    }
    return samples;
}

void report(const char* stage, const DurationTally& times) {
    std::printf("| %-24s | %9.3f | %9.3f | %7.2f %% |\n", stage, times.meanMs(), times.worstMs,
                100.0 * times.meanMs() / kPacketMilliseconds);
}

void measure(const std::vector<short>& speech, int lowMips) {
    set_low_mips(lowMips);
    encoder_startup();
    CodecState* encoderState = codec_state_create();
    // As a voice-activated start after a stop.
    setVoiceActivation(true);
    setGateThreshold(128);
    closeGate();
    resetGateForStart();

    DurationTally gate, conditioning, encoding, all;
    int sent = 0;
    std::vector<short> block(kBlockSamples);
    short codecSamples[kCodecBlockSamples];
    VoicePacket packet = {};
    for (int b = 0; b < kBlocks; ++b) {
        std::copy_n(speech.begin() + static_cast<ptrdiff_t>(b) * kBlockSamples, kBlockSamples,
                    block.begin());
        const double t0 = nowMs();
        const GateDecision decision = gateBlock(block.data());
        const double t1 = nowMs();
        // Every block is conditioned and encoded, as in continuous mode, so each stage is
        // measured over the same blocks.
        conditionBlock(block.data(), recordGain(128), codecSamples);
        const double t2 = nowMs();
        encode_superframe(&packet, encoderState, codecSamples);
        const double t3 = nowMs();
        gate.add(t1 - t0);
        conditioning.add(t2 - t1);
        encoding.add(t3 - t2);
        all.add(t3 - t0);
        sent += decision.send ? 1 : 0;
    }
    codec_state_destroy(encoderState);
    encoder_shutdown();

    std::printf("\n%s analysis, %d blocks (%d let through by the gate):\n\n",
                lowMips ? "Low-CPU" : "Full", kBlocks, sent);
    std::printf("| %-24s | %9s | %9s | %9s |\n", "stage", "mean ms", "worst ms", "of 294 ms");
    std::printf("|--------------------------|-----------|-----------|-----------|\n");
    report("gate", gate);
    report("gain and decimation", conditioning);
    report("encode 12 frames", encoding);
    report("whole block", all);
}

}  // namespace

int main() {
    const std::vector<short> speech = speechLike();
    synth_startup();
    std::printf("Capture thread cost per block of %d samples (%d ms)\n", kBlockSamples,
                kPacketMilliseconds);
    measure(speech, 0);
    measure(speech, 1);
    synth_shutdown();
    return 0;
}

/*
 * Conditions capture blocks with no state carried between them. Each output sample is the low-pass
 * filtered input at every third position, multiplied by the gain, clamped to ±32700 and truncated.
 * The gain comes from a cubic curve over the record volume.
 */
#include "block_conditioning.h"

#include "lowpass_taps.h"

namespace {

constexpr int kDecimation = kBlockSamples / kCodecBlockSamples;
constexpr double kSampleLimit = 32700.0;  // a little inside 16 bits, as the encoder expects

double filteredAt(const short* block, int n) {
    if (n < kLowpassTaps) return block[n];
    double sum = 0.0;
    for (int k = 0; k < kLowpassTaps; ++k) sum += block[n - k] * kLowpassTap[k];
    return sum;
}

}  // namespace

float recordGain(int recordVolume) {
    const double x = recordVolume * 0.95 / 255.0;
    return static_cast<float>(x * x * x + 0.001);
}

void conditionBlock(const short* block, float gain, short* out) {
    for (int i = 0; i < kCodecBlockSamples; ++i) {
        double a = filteredAt(block, i * kDecimation) * gain;
        if (a > kSampleLimit) a = kSampleLimit;
        if (a < -kSampleLimit) a = -kSampleLimit;
        out[i] = static_cast<short>(a);  // truncates toward zero
    }
}

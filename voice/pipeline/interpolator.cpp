/*
 * Upsamples a block threefold by repeating each sample, then smooths it with the shared 16-tap
 * filter, which reads back into samples kept before the block.
 */
#include "interpolator.h"

void upsampleByRepetition(const float* in, int count, float* out) {
    for (int i = 0; i < count; ++i) {
        out[kInterpolationFactor * i] = in[i];
        out[kInterpolationFactor * i + 1] = in[i];
        out[kInterpolationFactor * i + 2] = in[i];
    }
}

void lowpassFilter(const float* in, int count, float* out) {
    for (int i = 0; i < count; ++i) {
        double sum = 0.0;
        for (int k = 0; k < kLowpassTaps; ++k) sum += kLowpassTap[k] * in[i - k];
        out[i] = static_cast<float>(sum);
    }
}

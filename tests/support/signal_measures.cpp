/*
 * Computes RMS levels of 16-bit samples, cuts a recording into whole fixed windows of RMS level,
 * and scans that envelope for the first loud window or for how many are loud. An empty input gives
 * 0.0 from rmsLevel and an empty envelope.
 */
#include "signal_measures.h"

#include <cmath>

double rmsLevel(const int16_t* samples, size_t count) {
    if (count == 0) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

std::vector<double> rmsEnvelope(const std::vector<int16_t>& samples, int sampleRate) {
    // At 22050 Hz a window is 22050 * 10 / 1000 = 220 samples. A rate below 100 gives 0, and the
    // loop guard then yields an empty envelope instead of looping forever.
    const size_t window = static_cast<size_t>(sampleRate) * kEnvelopeWindowMs / 1000;
    std::vector<double> envelope;
    for (size_t start = 0; window > 0 && start + window <= samples.size(); start += window)
        envelope.push_back(rmsLevel(samples.data() + start, window));
    return envelope;
}

int onsetWindow(const std::vector<double>& envelope, double threshold) {
    for (size_t i = 0; i < envelope.size(); ++i)
        if (envelope[i] >= threshold) return static_cast<int>(i);
    return -1;
}

int loudWindows(const std::vector<double>& envelope, double threshold) {
    int count = 0;
    for (double level : envelope)
        if (level >= threshold) ++count;
    return count;
}

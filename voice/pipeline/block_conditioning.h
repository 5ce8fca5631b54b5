// Shapes one capture block for the encoder: the record-volume gain and a 3:1 decimation through
// the shared low-pass filter, 6480 samples at the capture rate to 2160 at the codec rate.
#pragma once

#include "pipeline.h"

// A cubic curve over the record volume 0..255, so the low settings are fine-grained:
// 0 gives 0.001, 128 about 0.1095, 255 about 0.858.
float recordGain(int recordVolume);

// Keeps no state between blocks. The first outputs, whose filter window would reach before the
// block, take the input sample unfiltered.
void conditionBlock(const short* block, float gain, short* out);

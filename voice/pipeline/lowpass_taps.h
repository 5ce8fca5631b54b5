// The 16-tap symmetric low-pass filter shared by the 3:1 decimator on the way out and the 1:3
// interpolator on the way in, so both directions shape the band alike. The taps sum to about
// 1.5643, the filter's gain at zero frequency; nothing normalises it.
#pragma once

constexpr int kLowpassTaps = 16;

constexpr double kLowpassTap[kLowpassTaps] = {
    -0.040128721489, -0.062238212379, -0.069055145226, -0.030739905436,
    0.062259253264,  0.193743049773,  0.323704588625,  0.404615034442,
    0.404615034442,  0.323704588625,  0.193743049773,  0.062259253264,
    -0.030739905436, -0.069055145226, -0.062238212379, -0.040128721489,
};

// Prints the names that "record_device" and "playback_device" can hold: wave-input product
// names (as the system cuts them), DirectSound output and capture descriptions.
#pragma once

void printDeviceNames();

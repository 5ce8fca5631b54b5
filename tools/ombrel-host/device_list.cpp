#include "device_list.h"

// In this order: the multimedia header needs the base types, DirectSound its wave formats.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

#include <cstdio>

namespace {

BOOL CALLBACK printDescription(LPGUID, LPCSTR description, LPCSTR, LPVOID label) {
    std::printf("%s: %s\n", static_cast<const char*>(label), description);
    return TRUE;
}

}  // namespace

void printDeviceNames() {
    UINT count = waveInGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        WAVEINCAPSA caps;
        if (waveInGetDevCapsA(id, &caps, sizeof caps) != MMSYSERR_NOERROR) break;
        std::printf("wave input: %s\n", caps.szPname);
    }
    DirectSoundEnumerateA(printDescription, const_cast<char*>("directsound output"));
    DirectSoundCaptureEnumerateA(printDescription, const_cast<char*>("directsound capture"));
    std::fflush(stdout);
}

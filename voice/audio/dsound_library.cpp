#include "dsound_library.h"

FARPROC directSoundEntryPoint(const char* name) {
    // Loaded once and never freed: capture threads and device objects outlive any one caller.
    static HMODULE module = LoadLibraryA("DSOUND.DLL");
    if (module == nullptr) return nullptr;
    return GetProcAddress(module, name);
}

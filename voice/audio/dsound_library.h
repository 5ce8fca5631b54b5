// DSOUND.DLL, loaded by name on first need and kept for the life of the process, so the library
// still loads where DirectSound's enumeration or capture entry points are missing.
#pragma once

#include <windows.h>

// NULL when the module or the entry point cannot be found.
FARPROC directSoundEntryPoint(const char* name);

// The program's own module, where its resources live.
#pragma once

#include <windows.h>

namespace fw {

inline HINSTANCE ModuleInstance() { return GetModuleHandleA(nullptr); }

}  // namespace fw

// Starts a worker thread that runs on its own; nobody waits for it or keeps its handle.
#pragma once

#include <windows.h>

namespace fw {

using WorkerProc = DWORD(WINAPI*)(void* param);

// Returns false when the thread could not be started.
bool StartWorkerThread(WorkerProc proc, void* param, int priority = THREAD_PRIORITY_NORMAL);

}  // namespace fw

#include "worker_thread.h"

#include "handle.h"

namespace fw {

bool StartWorkerThread(WorkerProc proc, void* param, int priority) {
    // Suspended until its priority is set, so it never runs a moment at the wrong one.
    Handle thread(CreateThread(nullptr, 0, proc, param, CREATE_SUSPENDED, nullptr));
    if (!thread.Get()) return false;
    SetThreadPriority(thread.Get(), priority);
    ResumeThread(thread.Get());
    return true;
}

}  // namespace fw

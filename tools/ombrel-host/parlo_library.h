// Parlo.dll loaded at run time, its exports resolved by name. A host that ships the library
// beside itself can so start without it (and say so) instead of failing to load.
#pragma once

#include <windows.h>

#include <string>

#include "parlo.h"

// The exports this host uses, typed from the public header's declarations.
struct ParloExports {
    decltype(&Parlo_Init) init = nullptr;
    decltype(&Parlo_Shutdown) shutdown = nullptr;
    decltype(&Parlo_CreatePipeline) createPipeline = nullptr;
    decltype(&Parlo_DestroyPipeline) destroyPipeline = nullptr;
    decltype(&Parlo_Receive) receive = nullptr;
    decltype(&Parlo_StartRecording) startRecording = nullptr;
    decltype(&Parlo_StopRecording) stopRecording = nullptr;
    decltype(&Parlo_SetNetSendProc) setNetSendProc = nullptr;
    decltype(&Parlo_SetPlayMikeClicks) setPlayMikeClicks = nullptr;
    decltype(&Parlo_GetPlayMikeClicks) getPlayMikeClicks = nullptr;
    decltype(&Parlo_GetLastError) getLastError = nullptr;
    decltype(&Parlo_Trace) trace = nullptr;
};

// Owns the loaded module; the exports stay valid while this object lives.
class ParloLibrary {
  public:
    ParloLibrary() = default;
    ~ParloLibrary();
    ParloLibrary(const ParloLibrary&) = delete;
    ParloLibrary& operator=(const ParloLibrary&) = delete;

    // Loads the library and resolves every export; on failure error says what was missing.
    bool load(const std::string& path, std::string& error);
    const ParloExports& exports() const { return exports_; }

  private:
    template <typename Function>
    bool resolve(const char* name, Function& function, std::string& error);

    HMODULE module_ = nullptr;
    ParloExports exports_;
};

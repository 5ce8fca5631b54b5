/*
 * Loads the Parlo library at run time and fills a table of typed function pointers by looking up
 * each export by name. load resolves the exports in a fixed order and stops at the first missing
 * one, so error names that export and the pointers after it keep their nullptr defaults. The
 * destructor frees the module only if a load got that far.
 */
#include "parlo_library.h"

ParloLibrary::~ParloLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
}

template <typename Function>
bool ParloLibrary::resolve(const char* name, Function& function, std::string& error) {
    // GetProcAddress looks up the export by its undecorated name.
    FARPROC address = GetProcAddress(module_, name);
    if (address == nullptr) {
        error = std::string("the library has no export ") + name;
        return false;
    }
    // Through the generic function pointer type, which the compiler accepts as a cast target.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    return true;
}

bool ParloLibrary::load(const std::string& path, std::string& error) {
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) {
        // GetLastError is read straight after LoadLibraryA fails, before any other call can
        // overwrite it.
        error = "cannot load " + path + ", error " + std::to_string(GetLastError());
        return false;
    }
    ParloExports& e = exports_;
    return resolve("Parlo_Init", e.init, error) && resolve("Parlo_Shutdown", e.shutdown, error) &&
           resolve("Parlo_CreatePipeline", e.createPipeline, error) &&
           resolve("Parlo_DestroyPipeline", e.destroyPipeline, error) &&
           resolve("Parlo_Receive", e.receive, error) &&
           resolve("Parlo_StartRecording", e.startRecording, error) &&
           resolve("Parlo_StopRecording", e.stopRecording, error) &&
           resolve("Parlo_SetNetSendProc", e.setNetSendProc, error) &&
           resolve("Parlo_SetPlayMikeClicks", e.setPlayMikeClicks, error) &&
           resolve("Parlo_GetPlayMikeClicks", e.getPlayMikeClicks, error) &&
           resolve("Parlo_GetLastError", e.getLastError, error) &&
           resolve("Parlo_Trace", e.trace, error);
}

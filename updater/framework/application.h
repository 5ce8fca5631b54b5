// The program's application object and its start.
#pragma once

namespace fw {

class Application {
  public:
    virtual ~Application() = default;
    // The program's whole run; its result is the exit status.
    virtual int InitInstance() = 0;
};

// Runs the application and ends the process with its result. Ending the process here, rather
// than returning through the runtime's exit, stops any worker thread at once, before anything
// it may still use is torn down.
[[noreturn]] void RunApplication(Application& app);

}  // namespace fw

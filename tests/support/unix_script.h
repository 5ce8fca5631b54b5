// Runs shell scripts on the Unix side of Wine from inside a Windows test process. Wine starts
// Unix programs but hands back no process handle, so a script reports its end through a file.
#pragma once

#include <string>

// A path for a file of this test process, in a folder of its own that is removed at exit.
std::string scratchPath(const std::string& fileName);

// The Unix path of a Windows path; "" when Wine cannot map it.
std::string unixPathOf(const std::string& windowsPath);

// True once the file exists and holds more than minBytes, polled until timeoutMs has passed.
bool waitForFileSize(const std::string& windowsPath, unsigned long minBytes, unsigned timeoutMs);

class UnixScript {
  public:
    // Starts /bin/sh on the script; it inherits the test's environment (PULSE_SERVER, ...).
    explicit UnixScript(const std::string& script);
    // Waits for the end, bounded, so that no script outlives the files it works on.
    ~UnixScript();
    UnixScript(const UnixScript&) = delete;
    UnixScript& operator=(const UnixScript&) = delete;

    bool started() const { return started_; }
    // The exit status; -1 when the script never started or has not ended within timeoutMs.
    int wait(unsigned timeoutMs);
    // What the script wrote to its standard output and error streams, for failure messages.
    std::string output() const;

  private:
    std::string statusPath_;
    std::string outputPath_;
    bool started_ = false;
    int status_ = -1;
};

// Runs a script to its end: its exit status, or -1.
int runUnixScript(const std::string& script, unsigned timeoutMs);

// ombrel-host: an example host for Parlo.dll. It loads the library at run time, carries the
// voice packets to one peer over UDP and plays what the peer sends, for a fixed run time:
//
//   ombrel-host --port 4000 --peer 127.0.0.1:4001 --mode vox --seconds 30
//
// Every transmission sent or received is logged, and a summary follows at the end.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "device_list.h"
#include "host_log.h"
#include "host_options.h"
#include "host_settings.h"
#include "parlo_library.h"
#include "udp_link.h"
#include "voice_host.h"

namespace {

// Set by Ctrl+C or the console closing: the run ends early but cleanly.
HANDLE stopEvent = nullptr;

BOOL WINAPI onConsoleStop(DWORD) {
    SetEvent(stopEvent);
    return TRUE;
}

// Writes the device and method choices into the library's settings, where the pipeline
// reads them when it is created.
bool storeSettings(const HostOptions& options) {
    bool ok = true;
    if (options.recordMethod != RecordMethod::Keep) {
        ok &= storeDwordSetting("wav", options.recordMethod == RecordMethod::WaveInput ? 1 : 0);
    }
    if (!options.recordDevice.empty()) {
        ok &= storeStringSetting("record_device", options.recordDevice);
    }
    if (!options.playbackDevice.empty()) {
        ok &= storeStringSetting("playback_device", options.playbackDevice);
    }
    return ok;
}

int runHost(const HostOptions& options) {
    if (!storeSettings(options)) {
        hostLog("cannot store the settings");
        return 1;
    }
    ParloLibrary library;
    std::string error;
    if (!library.load(options.libraryPath, error)) {
        hostLog("%s", error.c_str());
        return 1;
    }
    const ParloExports& parlo = library.exports();

    WinsockSession winsock;
    sockaddr_in peer{};
    UdpLink link;
    if (!winsock.ok()) {
        hostLog("Winsock did not start");
        return 1;
    }
    if (!resolvePeer(options.peerHost, options.peerPort, peer)) {
        hostLog("cannot resolve %s", options.peerHost.c_str());
        return 1;
    }
    if (!link.open(options.localPort, error)) {
        hostLog("%s", error.c_str());
        return 1;
    }

    // An explicit mask overrides PARLO_TRACE, so the host sets one only when asked to.
    if (options.traceMask >= 0) parlo.trace(options.traceMask);
    // 3 only says that the configuration wizard never ran here; the library works anyway.
    if (parlo.init() == PARLO_ERR_NOT_CONFIGURED) hostLog("note: Ombrel was never configured");
    int status = 1;
    {
        VoiceHost host(parlo, link, peer);
        if (host.start(options)) {
            hostLog("ready: port %d, peer %s:%d", options.localPort, options.peerHost.c_str(),
                    options.peerPort);
            host.run(options, stopEvent);
            host.stop();
            host.printSummary();
            status = 0;
        }
    }
    parlo.shutdown();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "ombrel-host: %s\n%s", error.c_str(), hostUsage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", hostUsage());
        return 0;
    }
    if (options.listDevices) {
        printDeviceNames();
        return 0;
    }
    stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleStop, TRUE);
    int status = runHost(options);
    CloseHandle(stopEvent);
    return status;
}

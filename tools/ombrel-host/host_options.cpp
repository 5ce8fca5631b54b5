/*
 * Turns the ombrel-host command line into HostOptions. parseHostOptions walks the arguments,
 * handles the flags that take no value itself, and passes each value to a parser looked up by
 * option name in a static table. Each parser writes straight into the options and reports whether
 * the value is acceptable, so the first bad argument stops the parse with the options partly
 * filled. Rules that involve several options are checked only after every argument has been read.
 */
#include "host_options.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

constexpr int kMaxPort = 65535;
// Long enough for any demo, short enough that a typing slip does not hang a test for days.
constexpr double kMaxRunSeconds = 24.0 * 3600.0;

// Trailing characters fail the *end test, and a value out of double's range sets errno. For
// example, "12x" and "1e400" are both rejected. value is written even when parsing fails.
bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && value == value;  // the last test rejects NaN
}

// The bounds are inclusive. value changes only on success, so "65536" with a maximum of 65535
// fails and leaves the old port in place.
bool parseInteger(const std::string& text, long minimum, long maximum, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum) return false;
    value = static_cast<int>(parsed);
    return true;
}

// "HOST:PORT"; the last colon splits, so the host part may not be empty.
bool parsePeer(const std::string& text, HostOptions& options) {
    // Splitting at the last colon keeps earlier colons in the host, so "::1:4000" gives host "::1"
    // and port 4000. ":4000" is rejected because the host would be empty. peerHost is set even
    // when the port part then fails.
    std::string::size_type colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    options.peerHost = text.substr(0, colon);
    return parseInteger(text.substr(colon + 1), 1, kMaxPort, options.peerPort);
}

// "START-END[,START-END...]": ascending, non-overlapping windows in seconds.
bool parseTalkWindows(const std::string& text, std::vector<TalkWindow>& windows) {
    // Clearing first makes a repeated --talk replace the earlier windows. Because the loop runs
    // while begin <= size, a trailing comma yields an empty last item with no dash, so "1-2,"
    // fails.
    windows.clear();
    std::string::size_type begin = 0;
    while (begin <= text.size()) {
        std::string::size_type comma = text.find(',', begin);
        if (comma == std::string::npos) comma = text.size();
        std::string item = text.substr(begin, comma - begin);
        std::string::size_type dash = item.find('-');
        TalkWindow window{};
        if (dash == std::string::npos || !parseNumber(item.substr(0, dash), window.startSeconds) ||
            !parseNumber(item.substr(dash + 1), window.endSeconds)) {
            return false;
        }
        // The first window is compared against 0, so starts must not be negative. Windows may
        // touch: "0-5,5-8" passes, but "0-5,4-8" fails.
        double previousEnd = windows.empty() ? 0.0 : windows.back().endSeconds;
        if (window.startSeconds < previousEnd || window.endSeconds <= window.startSeconds) {
            return false;
        }
        windows.push_back(window);
        begin = comma + 1;
    }
    return !windows.empty();
}

// Only the exact lower-case words match. On failure value keeps its old setting, -1 by default.
bool parseOnOff(const std::string& text, int& value) {
    if (text == "on")
        value = 1;
    else if (text == "off")
        value = 0;
    else
        return false;
    return true;
}

bool parseMode(const std::string& text, TransmitMode& mode) {
    if (text == "ptt")
        mode = TransmitMode::PushToTalk;
    else if (text == "vox")
        mode = TransmitMode::VoiceActivated;
    else if (text == "listen")
        mode = TransmitMode::Listen;
    else
        return false;
    return true;
}

bool parseRecordMethod(const std::string& text, RecordMethod& method) {
    if (text == "wave")
        method = RecordMethod::WaveInput;
    else if (text == "dsound")
        method = RecordMethod::DirectSoundCapture;
    else if (text == "keep")
        method = RecordMethod::Keep;
    else
        return false;
    return true;
}

using ValueParser = std::function<bool(const std::string&, HostOptions&)>;

// The table is built once, on the first call, and is keyed by the exact option spelling. An option
// given twice is parsed twice, and the later value wins.
const std::map<std::string, ValueParser>& valueOptions() {
    static const std::map<std::string, ValueParser> parsers = {
        {"--port", [](const std::string& v,
                      HostOptions& o) { return parseInteger(v, 1, kMaxPort, o.localPort); }},
        {"--peer", parsePeer},
        {"--seconds",
         [](const std::string& v, HostOptions& o) {
             // The run time must lie in (0, 24 h]. NaN has already been rejected by parseNumber.
             return parseNumber(v, o.runSeconds) && o.runSeconds > 0.0 &&
                    o.runSeconds <= kMaxRunSeconds;
         }},
        {"--start-at", [](const std::string& v,
                          HostOptions& o) { return parseNumber(v, o.startAt) && o.startAt > 0.0; }},
        {"--mode", [](const std::string& v, HostOptions& o) { return parseMode(v, o.mode); }},
        {"--talk",
         [](const std::string& v, HostOptions& o) { return parseTalkWindows(v, o.talkWindows); }},
        {"--record",
         [](const std::string& v, HostOptions& o) { return parseRecordMethod(v, o.recordMethod); }},
        {"--clicks",
         [](const std::string& v, HostOptions& o) { return parseOnOff(v, o.mikeClicks); }},
        {"--record-device",
         [](const std::string& v, HostOptions& o) {
             // The string is stored before the empty check, so a rejected empty value still
             // overwrites the field.
             o.recordDevice = v;
             return !v.empty();
         }},
        {"--playback-device",
         [](const std::string& v, HostOptions& o) {
             o.playbackDevice = v;
             return !v.empty();
         }},
        {"--library",
         [](const std::string& v, HostOptions& o) {
             o.libraryPath = v;
             return !v.empty();
         }},
        {"--trace",
         [](const std::string& v, HostOptions& o) { return parseInteger(v, 0, 31, o.traceMask); }},
    };
    return parsers;
}

}  // namespace

// --help returns success at once and ignores all later arguments, bad ones included. A value is
// always the next argument, even one that looks like an option: "--peer --port" tries to parse
// "--port" as a peer and fails.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            return true;
        }
        if (name == "--list-devices") {
            options.listDevices = true;
            continue;
        }
        auto parser = valueOptions().find(name);
        if (parser == valueOptions().end()) {
            error = "unknown option " + name;
            return false;
        }
        // An option that takes a value but ends the argument list fails here, before its parser is
        // ever called.
        if (i + 1 == args.size()) {
            error = name + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (!parser->second(value, options)) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    // Listing devices skips the port, peer and mode rules below.
    if (options.listDevices) return true;  // needs neither network nor library
    // The parsers reject 0, so 0 here can only mean the option was never given.
    if (options.localPort == 0 || options.peerPort == 0) {
        error = "--port and --peer are required";
        return false;
    }
    // This is checked after the loop, so the order of --talk and --mode on the command line does
    // not matter.
    if (!options.talkWindows.empty() && options.mode != TransmitMode::PushToTalk) {
        error = "--talk needs --mode ptt";
        return false;
    }
    return true;
}

const char* hostUsage() {
    return "usage: ombrel-host --port N --peer HOST:PORT [options]\n"
           "       ombrel-host --list-devices\n"
           "Loads Parlo.dll, sends its voice packets to the peer over UDP and plays the\n"
           "packets the peer sends.\n"
           "  --port N                 local UDP port to receive on\n"
           "  --peer HOST:PORT         where the voice packets go\n"
           "  --seconds S              run time (default 10)\n"
           "  --start-at T             start the run at Unix time T (seconds since 1970), so\n"
           "                           that several hosts keep one schedule (default: at once)\n"
           "  --mode ptt|vox|listen    push-to-talk (default), voice activation, or receive only\n"
           "  --talk A-B[,C-D...]      push-to-talk: key held from second A to B of the run, ...\n"
           "                           (default: held for the whole run)\n"
           "  --record wave|dsound|keep  store the recording method in \"wav\" (default keep)\n"
           "  --record-device NAME     store NAME as \"record_device\"\n"
           "  --playback-device NAME   store NAME as \"playback_device\"\n"
           "  --clicks on|off          mike clicks (default: the stored \"mic_click\")\n"
           "  --library PATH           the library to load (default Parlo.dll)\n"
           "  --trace MASK             the library's trace mask, 0..31\n"
           "  --list-devices           print the device names the settings can name, and quit\n";
}

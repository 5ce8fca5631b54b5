// The host's command line: what each option sets, and every way a bad one is refused.
#include "host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

const Args kRequired = {"--port", "4000", "--peer", "127.0.0.1:4001"};

// Extra options are appended after the required ones, so a repeated --port or --peer in extra is
// parsed second, and its bad value is the one the error names.
Args withRequired(Args extra) {
    Args args = kRequired;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// A mikeClicks of -1 means the option was not given; VoiceHost::start then leaves the library's
// own click setting as it is.
TEST(HostOptions, RequiredOnlyGivesTheDefaults) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parseHostOptions(kRequired, options, error)) << error;
    EXPECT_EQ(options.localPort, 4000);
    EXPECT_EQ(options.peerHost, "127.0.0.1");
    EXPECT_EQ(options.peerPort, 4001);
    EXPECT_EQ(options.mode, TransmitMode::PushToTalk);
    EXPECT_TRUE(options.talkWindows.empty());
    EXPECT_EQ(options.recordMethod, RecordMethod::Keep);
    EXPECT_EQ(options.mikeClicks, -1);
    EXPECT_DOUBLE_EQ(options.runSeconds, 10.0);
    EXPECT_DOUBLE_EQ(options.startAt, 0.0);
    EXPECT_EQ(options.libraryPath, "Parlo.dll");
    EXPECT_EQ(options.traceMask, -1);
}

// Every optional option is given in one call. The word "off" becomes mikeClicks 0, and device
// names containing spaces stay whole because each is a single argument.
TEST(HostOptions, EveryOptionSetsItsField) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parseHostOptions(
        withRequired({"--mode", "vox", "--record", "dsound", "--clicks", "off", "--seconds", "2.5",
                      "--start-at", "1700000000.25", "--record-device",
                      "Monitor of Player A microphone", "--playback-device", "Player A speaker",
                      "--library", "C:\\x\\Parlo.dll", "--trace", "31"}),
        options, error))
        << error;
    EXPECT_EQ(options.mode, TransmitMode::VoiceActivated);
    EXPECT_EQ(options.recordMethod, RecordMethod::DirectSoundCapture);
    EXPECT_EQ(options.mikeClicks, 0);
    EXPECT_DOUBLE_EQ(options.runSeconds, 2.5);
    EXPECT_DOUBLE_EQ(options.startAt, 1700000000.25);
    EXPECT_EQ(options.recordDevice, "Monitor of Player A microphone");
    EXPECT_EQ(options.playbackDevice, "Player A speaker");
    EXPECT_EQ(options.libraryPath, "C:\\x\\Parlo.dll");
    EXPECT_EQ(options.traceMask, 31);
}

// Each case changes one option and expects the defaults for the others. In the dsound-then-keep
// case the later --record replaces the earlier one. The value word in extra[1] labels any failing
// case.
TEST(HostOptions, ValueWordsMapToTheirChoices) {
    struct Case {
        Args extra;
        TransmitMode mode;
        RecordMethod method;
        int clicks;
    };
    const Case cases[] = {
        {{"--mode", "ptt"}, TransmitMode::PushToTalk, RecordMethod::Keep, -1},
        {{"--mode", "listen"}, TransmitMode::Listen, RecordMethod::Keep, -1},
        {{"--record", "wave"}, TransmitMode::PushToTalk, RecordMethod::WaveInput, -1},
        {{"--record", "dsound", "--record", "keep"},
         TransmitMode::PushToTalk,
         RecordMethod::Keep,
         -1},
        {{"--clicks", "on"}, TransmitMode::PushToTalk, RecordMethod::Keep, 1},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        ASSERT_TRUE(parseHostOptions(withRequired(c.extra), options, error)) << error;
        EXPECT_EQ(options.mode, c.mode) << c.extra[1];
        EXPECT_EQ(options.recordMethod, c.method) << c.extra[1];
        EXPECT_EQ(options.mikeClicks, c.clicks) << c.extra[1];
    }
}

// "0-1.5,1.5-3" shows that one window may start exactly where the previous one ends; only
// overlapping windows are refused (see "1-3,2-4" below).
TEST(HostOptions, TalkWindowsAreParsedInOrder) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parseHostOptions(withRequired({"--talk", "0-1.5,1.5-3,10-12.25"}), options, error))
        << error;
    ASSERT_EQ(options.talkWindows.size(), 3u);
    EXPECT_DOUBLE_EQ(options.talkWindows[0].startSeconds, 0.0);
    EXPECT_DOUBLE_EQ(options.talkWindows[0].endSeconds, 1.5);
    EXPECT_DOUBLE_EQ(options.talkWindows[1].startSeconds, 1.5);
    EXPECT_DOUBLE_EQ(options.talkWindows[2].endSeconds, 12.25);
}

// --list-devices succeeds on its own, so the check for --port and --peer is skipped for it.
TEST(HostOptions, ListDevicesNeedsNoPeer) {
    HostOptions options;
    std::string error;
    EXPECT_TRUE(parseHostOptions({"--list-devices"}, options, error)) << error;
    EXPECT_TRUE(options.listDevices);
}

// Each case expects the exact error text. The cases pin these rules: a flag with no value is
// reported before the required-options check; --trace accepts 31 but refuses 32; --clicks takes
// only the words on and off; --seconds refuses zero, negative, nan and 1e9; --start-at refuses 0;
// a window must have start < end and may not start negative; a trailing comma is refused; and
// --talk is refused with --mode vox even when its windows are valid.
TEST(HostOptions, BadArgumentsAreRefusedWithAReason) {
    struct Case {
        Args args;
        const char* reason;
    };
    const Case cases[] = {
        {{}, "--port and --peer are required"},
        {{"--port", "4000"}, "--port and --peer are required"},
        {{"--peer", "h:1"}, "--port and --peer are required"},
        {{"--port"}, "--port needs a value"},
        {{"--colour", "red"}, "unknown option --colour"},
        {withRequired({"--port", "0"}), "bad value for --port: 0"},
        {withRequired({"--port", "65536"}), "bad value for --port: 65536"},
        {withRequired({"--port", "40x"}), "bad value for --port: 40x"},
        {withRequired({"--peer", "localhost"}), "bad value for --peer: localhost"},
        {withRequired({"--peer", ":4001"}), "bad value for --peer: :4001"},
        {withRequired({"--peer", "h:"}), "bad value for --peer: h:"},
        {withRequired({"--seconds", "0"}), "bad value for --seconds: 0"},
        {withRequired({"--seconds", "-3"}), "bad value for --seconds: -3"},
        {withRequired({"--seconds", "nan"}), "bad value for --seconds: nan"},
        {withRequired({"--seconds", "1e9"}), "bad value for --seconds: 1e9"},
        {withRequired({"--start-at", "0"}), "bad value for --start-at: 0"},
        {withRequired({"--start-at", "soon"}), "bad value for --start-at: soon"},
        {withRequired({"--mode", "loud"}), "bad value for --mode: loud"},
        {withRequired({"--record", "mp3"}), "bad value for --record: mp3"},
        {withRequired({"--clicks", "1"}), "bad value for --clicks: 1"},
        {withRequired({"--trace", "32"}), "bad value for --trace: 32"},
        {withRequired({"--record-device", ""}), "bad value for --record-device: "},
        {withRequired({"--talk", ""}), "bad value for --talk: "},
        {withRequired({"--talk", "3-1"}), "bad value for --talk: 3-1"},
        {withRequired({"--talk", "1-1"}), "bad value for --talk: 1-1"},
        {withRequired({"--talk", "1-3,2-4"}), "bad value for --talk: 1-3,2-4"},
        {withRequired({"--talk", "1-3,"}), "bad value for --talk: 1-3,"},
        {withRequired({"--talk", "-1-3"}), "bad value for --talk: -1-3"},
        {withRequired({"--talk", "1"}), "bad value for --talk: 1"},
        {withRequired({"--mode", "vox", "--talk", "1-2"}), "--talk needs --mode ptt"},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        // The reason is streamed into the failure message, so a case that wrongly succeeds can
        // still be identified.
        EXPECT_FALSE(parseHostOptions(c.args, options, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace

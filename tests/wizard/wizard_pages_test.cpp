// The wizard's pages: what each shows from the settings and the pipeline, and what it stores
// and changes when it is left.
#include <gtest/gtest.h>
#include <windows.h>

// windows.h first: the headers below build on it.
#include <commctrl.h>
#include <dsound.h>

#include <functional>
#include <string>
#include <vector>

#include "reported_devices.h"
#include "shell_handlers.h"
#include "wizard_driver.h"
#include "wizard_fixture.h"

namespace {

// Page indexes match kPageTexts positions.
constexpr int kDevicesPage = 2;
constexpr int kMikeTestPage = 6;
constexpr int kCallsignPage = 8;
// Bound on waits for something to start, such as the browser's recorded command line.
constexpr unsigned kStartMs = 15000;

class WizardPages : public WizardTest {};

// ---- Summary -------------------------------------------------------------------------------

const char* const kSummaryValues[] = {"recv_only", "playback_guid", "record_guid", "record_id",
                                      "wav",       "connect",       "low_mips",    "mic_click",
                                      "key_ptt",   "key_alt"};

// One summary check: its name for failure messages, the values stored after all the summary's
// values are removed, the summary control whose text is read, and that exact text.
struct SummaryCase {
    const char* name;
    std::function<void()> store;  // on top of none of the summary's values
    int line;
    std::string shown;
};

TEST_F(WizardPages, SummaryLinesFollowTheStoredValues) {
    const std::vector<ReportedDevice> outputs = reportedOutputs();
    const std::vector<ReportedDevice> captures = reportedCaptures();
    const std::vector<std::string> waveIns = reportedWaveIns();
    // At least two entries in each list, so that a second entry can be told apart from the first,
    // or from a primary driver.
    ASSERT_GE(outputs.size(), 2u);
    ASSERT_GE(captures.size(), 2u);
    ASSERT_GE(waveIns.size(), 2u);
    const ReportedDevice& secondOutput = outputs[1];
    const ReportedDevice& secondCapture = captures[1];
    // A GUID that no reported device carries, so the playback line falls back to its BLANK text.
    const GUID unknownGuid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

    const std::vector<SummaryCase> cases = {
        {"duplex absent", [] {}, 1058, "You can receive transmissions only."},
        {"duplex full", [] { setDword("recv_only", 0); }, 1058,
         "You can both receive and transmit."},
        {"duplex half", [] { setDword("recv_only", 1); }, 1058,
         "You can receive transmissions only."},
        {"playback absent: the primary driver", [] {}, 1035,
         "You are using " + primaryDriver(outputs) + " to playback sound."},
        {"playback by GUID", [&] { storeBinary("playback_guid", secondOutput.guid); }, 1035,
         "You are using " + secondOutput.name + " to playback sound."},
        {"playback GUID of no device", [&] { storeBinary("playback_guid", unknownGuid); }, 1035,
         "Your are using BLANK to playback sound."},
        {"wave input absent: device 0", [] {}, 1051,
         "You are using " + waveIns[0] + " to record sound."},
        {"wave input 1", [] { setDword("record_id", 1); }, 1051,
         "You are using " + waveIns[1] + " to record sound."},
        {"wave input of no device", [] { setDword("record_id", 99); }, 1051,
         "You are using BLANK to record sound."},
        {"capture absent: the primary driver", [] { setDword("wav", 0); }, 1051,
         "You are using " + primaryDriver(captures) + " to record sound."},
        {"capture by GUID",
         [&] {
             // record_guid is looked up only with wav set to 0 (DirectSound); the wave-input cases
             // leave wav absent, which the summary reads as WAV recording.
             setDword("wav", 0);
             storeBinary("record_guid", secondCapture.guid);
         },
         1051, "You are using " + secondCapture.name + " to record sound."},
        {"connect absent", [] {}, 1045, "Your internet connection is a slow modem."},
        {"connect 1", [] { setDword("connect", 1); }, 1045,
         "Bandwidth amplification pixies are off."},
        {"connect 5", [] { setDword("connect", 5); }, 1045, "Your internet connection is a BLANK."},
        {"connect 6", [] { setDword("connect", 6); }, 1045,
         "Your internet connection is single channel ISDN."},
        {"connect 36", [] { setDword("connect", 36); }, 1045, "Your internet connection is ADSL."},
        {"connect 48", [] { setDword("connect", 48); }, 1045,
         "Your internet connection is a T1 or better."},
        {"cpu absent", [] {}, 1059, "CPU use is set to low."},
        {"cpu full", [] { setDword("low_mips", 0); }, 1059, "Audio is set to highest quality."},
        {"method absent", [] {}, 1057, "You are using WAV recording."},
        {"method DirectSound", [] { setDword("wav", 0); }, 1057,
         "You are using DirectSound recording."},
        {"clicks absent", [] {}, 1033, "Mike clicks will be played."},
        {"clicks off", [] { setDword("mic_click", 0); }, 1033, "Mike clicks will not be played."},
        {"key absent: F12", [] {}, 1034, "Your transmit key is F12"},
        {"key with ALT",
         [] {
             // Key 0x41 with key_alt set to 1 is shown as "ALT + A".
             setDword("key_ptt", 0x41);
             setDword("key_alt", 1);
         },
         1034, "Your transmit key is ALT + A"},
        {"middle button", [] { setDword("key_ptt", 0x04); }, 1034, "Your transmit key is M BUTTON"},
        {"key without a name", [] { setDword("key_ptt", 0xC1); }, 1034,
         "Your transmit key is 0xC1"},
        {"key beyond 255", [] { setDword("key_ptt", 300); }, 1034,
         "Your transmit key is UNKNOWN KEY"},
    };

    // Devices are stored up front so the pages passed never hold Next; eight Nexts then reach the
    // callsign page, one short of the summary.
    storeFirstListedDevices();
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    wizard.nextTimes(kCallsignPage);
    // The host may change settings while the wizard is open; the summary reads them as it opens.
    for (const SummaryCase& c : cases) {
        // Each case starts with every summary value absent, so a case sees only what its store
        // function writes.
        for (const char* value : kSummaryValues) removeValue(value);
        c.store();
        // The summary reads the settings each time it opens, so Next followed by Back re-reads
        // them on every case.
        wizard.next();
        ASSERT_TRUE(wizard.pageShows(kPageTexts[9]));
        // textOf reads the window text without a message, so the check does not depend on the
        // wizard's thread being free.
        EXPECT_EQ(WizardSession::textOf(wizard.pageControl(c.line)), c.shown) << c.name;
        wizard.back();
    }
}

// ---- Devices -------------------------------------------------------------------------------

// The pipeline's playback buffer, held so a new one cannot take its address.
class HeldBuffer {
  public:
    // Parlo_GetSoundBuffer's result is cast through void* to a DirectSound buffer, and AddRef
    // keeps that object alive. Its address then cannot be reused by a replacement, so comparing
    // pointers shows whether the pipeline made a new buffer.
    explicit HeldBuffer(Pipeline* pipeline)
        : buffer_(static_cast<IDirectSoundBuffer*>(
              static_cast<void*>(Parlo_GetSoundBuffer(pipeline)))) {
        if (buffer_ != nullptr) buffer_->AddRef();
    }
    // Balances the AddRef taken in the constructor.
    ~HeldBuffer() {
        if (buffer_ != nullptr) buffer_->Release();
    }
    HeldBuffer(const HeldBuffer&) = delete;
    HeldBuffer& operator=(const HeldBuffer&) = delete;
    // True when the pipeline's current buffer is another object than the held one, which these
    // tests take to mean the pipeline restarted.
    bool replacedIn(Pipeline* pipeline) const {
        return static_cast<void*>(Parlo_GetSoundBuffer(pipeline)) != buffer_;
    }
    // False when the pipeline had no buffer to hold, such as one created with Devices::kNone.
    bool held() const { return buffer_ != nullptr; }

  private:
    IDirectSoundBuffer* buffer_;
};

TEST_F(WizardPages, FirstRunSelectsTheLastReportedDevicesStoresThemAndRestartsThePipeline) {
    // A playback pipeline, so there is a sound buffer whose replacement shows the restart.
    Pipeline* pipeline = makePipeline(Devices::kPlayback);
    WizardSession wizard(pipeline);
    ASSERT_TRUE(wizard.opened());
    wizard.nextTimes(kDevicesPage);
    HWND playback = wizard.pageControl(1035);
    HWND record = wizard.pageControl(1051);
    std::vector<std::string> outputs = WizardSession::entries(playback);
    std::vector<std::string> waveIns = WizardSession::entries(record);
    EXPECT_EQ(outputs, listedNames(reportedOutputs()));
    EXPECT_EQ(waveIns, listedNames(reportedWaveIns()));
    ASSERT_FALSE(outputs.empty());
    ASSERT_FALSE(waveIns.empty());
    // With no device stored, each list is expected to select its entry 0.
    EXPECT_EQ(WizardSession::selection(playback), 0);
    EXPECT_EQ(WizardSession::selection(record), 0);

    // The buffer is held before leaving the devices page, so a restart on the Next below shows as
    // a new buffer.
    HeldBuffer before(pipeline);
    ASSERT_TRUE(before.held());
    wizard.next();
    EXPECT_EQ(userString("playback_device"), outputs[0]);
    EXPECT_EQ(userString("record_device"), waveIns[0]);
    EXPECT_TRUE(before.replacedIn(pipeline)) << "restarted";
    EXPECT_NE(Parlo_GetSoundBuffer(pipeline), nullptr);

    // Already on page 3, so three more Nexts (6 - 2 - 1) reach the mike test page.
    wizard.nextTimes(kMikeTestPage - kDevicesPage - 1);
    ASSERT_TRUE(wizard.pageShows(kPageTexts[kMikeTestPage]));
    EXPECT_FALSE(wizard.nextEnabled()) << "a changed device asks for a mike test";
}

// Names stored machine-wide are read; only a changed one is written to the user's settings.
TEST_F(WizardPages, OnlyAChangedDeviceIsWrittenAndNothingChangedRestartsNothing) {
    // Playback entry 1 and wave input entry 0 are stored under HKEY_LOCAL_MACHINE only, so the
    // user's key starts without either name.
    std::vector<std::string> outputs = listedNames(reportedOutputs());
    std::vector<std::string> waveIns = listedNames(reportedWaveIns());
    ASSERT_GE(outputs.size(), 2u);
    ASSERT_FALSE(waveIns.empty());
    storeString(HKEY_LOCAL_MACHINE, "playback_device", outputs[1].c_str());
    storeString(HKEY_LOCAL_MACHINE, "record_device", waveIns[0].c_str());
    Pipeline* pipeline = makePipeline(Devices::kPlayback);

    {
        WizardSession wizard(pipeline);
        ASSERT_TRUE(wizard.opened());
        wizard.nextTimes(kDevicesPage);
        // Entry 1 is selected, showing that the machine-wide name was read.
        EXPECT_EQ(WizardSession::selection(wizard.pageControl(1035)), 1);
        HeldBuffer before(pipeline);
        // Four Nexts go from the devices page to the mike test page, and leaving the devices page
        // writes nothing when neither choice changed.
        wizard.nextTimes(kMikeTestPage - kDevicesPage);
        EXPECT_EQ(userString("playback_device"), std::nullopt);
        EXPECT_EQ(userString("record_device"), std::nullopt);
        EXPECT_FALSE(before.replacedIn(pipeline)) << "nothing changed, nothing restarted";
        EXPECT_TRUE(wizard.nextEnabled());
    }

    WizardSession wizard(pipeline);
    ASSERT_TRUE(wizard.opened());
    wizard.nextTimes(kDevicesPage);
    // Entry 0 differs from the machine-wide playback name, so only playback is written, the
    // pipeline restarts, and the mike test page holds Next.
    WizardSession::choose(wizard.pageControl(1035), 0);
    HeldBuffer before(pipeline);
    wizard.nextTimes(kMikeTestPage - kDevicesPage);
    EXPECT_EQ(userString("playback_device"), outputs[0]);
    EXPECT_EQ(userString("record_device"), std::nullopt);
    EXPECT_TRUE(before.replacedIn(pipeline));
    EXPECT_FALSE(wizard.nextEnabled());
}

// A stored name too long for the page's buffer reads as none: the first entry is selected and
// leaving stores it.
TEST_F(WizardPages, OverlongStoredNamesSelectTheFirstEntries) {
    // 300 characters, stored for both devices.
    const std::string overlong(300, 'x');
    setString("playback_device", overlong.c_str());
    setString("record_device", overlong.c_str());
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    wizard.nextTimes(kDevicesPage);
    EXPECT_EQ(WizardSession::selection(wizard.pageControl(1035)), 0);
    EXPECT_EQ(WizardSession::selection(wizard.pageControl(1051)), 0);
    wizard.next();
    // Both first entries are stored on leaving, even though the stored values were unreadable and
    // not changed by the user.
    EXPECT_EQ(userString("playback_device"), listedNames(reportedOutputs())[0]);
    EXPECT_EQ(userString("record_device"), listedNames(reportedWaveIns())[0]);
}

// ---- Connection speed, CPU, clicks, duplex -------------------------------------------------

TEST_F(WizardPages, ConnectionSpeedSelectsTheStoredCodeAndStoresTheChosenOne) {
    // Each case gives a stored connect code, or nullopt for absent, and the entry the page should
    // select for it.
    struct Shown {
        std::optional<uint32_t> stored;
        int entry;
    };
    // Codes with no entry of their own, such as 5 and 1, and an absent value all select entry 0.
    const Shown shown[] = {{std::nullopt, 0}, {2, 0},  {4, 1}, {12, 3},
                           {36, 5},           {48, 6}, {5, 0}, {1, 0}};
    // Code stored for each entry, by index. For example, stored 12 selects entry 3, and leaving
    // stores storedByEntry[3] = 12; stored 5 selects entry 0, and leaving stores 2.
    const uint32_t storedByEntry[] = {2, 4, 6, 12, 24, 36, 48};

    storeFirstListedDevices();
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    // Each case is set while the wizard is on the devices page, so the speed page reads the value
    // as it opens.
    wizard.nextTimes(kDevicesPage);
    for (const Shown& c : shown) {
        if (c.stored)
            setDword("connect", *c.stored);
        else
            removeValue("connect");
        wizard.next();
        EXPECT_EQ(WizardSession::selection(wizard.pageControl(1045)), c.entry)
            << c.stored.value_or(0);
        wizard.back();  // left untouched, the page stores its entry's code
        EXPECT_EQ(userDword("connect"), storedByEntry[c.entry]) << c.stored.value_or(0);
    }
    wizard.next();
    EXPECT_EQ(
        WizardSession::entries(wizard.pageControl(1045)),
        (std::vector<std::string>{"Slow Modem", "Fast Modem", "Single Channel ISDN",
                                  "Dual Channel ISDN", "Cable Modem", "ADSL", "T1 or better"}));
    // Each of the seven entries is chosen and stored on Next, and Back returns to the speed page
    // for the next one.
    for (int entry = 0; entry < 7; ++entry) {
        WizardSession::choose(wizard.pageControl(1045), entry);
        wizard.next();
        EXPECT_EQ(userDword("connect"), storedByEntry[entry]) << entry;
        wizard.back();
    }
}

TEST_F(WizardPages, CpuClicksAndDuplexPagesShowAndStoreTheirChoices) {
    storeFirstListedDevices();
    // The settings say low CPU and no clicks, while the pipeline's clicks flag is set to 1, so the
    // clicks page shows which of the two it reads.
    setDword("low_mips", 1);
    setDword("mic_click", 0);
    Pipeline* pipeline = makePipeline(Devices::kNone);
    Parlo_SetPlayMikeClicks(pipeline, 1);
    WizardSession wizard(pipeline);
    ASSERT_TRUE(wizard.opened());

    // Four Nexts reach the CPU page; low_mips 1 shows as checked, and unchecking stores 0.
    wizard.nextTimes(4);
    HWND lessCpu = wizard.pageControl(1054);
    EXPECT_TRUE(WizardSession::checked(lessCpu));
    WizardSession::click(lessCpu);
    wizard.next();
    EXPECT_EQ(userDword("low_mips"), 0u);

    HWND clicks = wizard.pageControl(1033);
    EXPECT_TRUE(WizardSession::checked(clicks)) << "the pipeline's flag, not the setting";
    // Unchecking sets the pipeline's flag and the setting both to 0; checking again on a second
    // pass sets both to 1.
    WizardSession::click(clicks);
    wizard.next();
    EXPECT_EQ(Parlo_GetPlayMikeClicks(pipeline), 0);
    EXPECT_EQ(userDword("mic_click"), 0u);
    wizard.back();
    WizardSession::click(wizard.pageControl(1033));
    wizard.next();
    EXPECT_EQ(Parlo_GetPlayMikeClicks(pipeline), 1);
    EXPECT_EQ(userDword("mic_click"), 1u);

    // Removed while the mike test page is shown, so the page that opens next reads it as absent.
    removeValue("recv_only");
    wizard.next();
    EXPECT_TRUE(WizardSession::checked(wizard.pageControl(1066))) << "absent reads as half";
    // 1065 is full duplex: leaving with it checked stores recv_only 0, and leaving by Back with
    // 1066 checked stores 1.
    WizardSession::click(wizard.pageControl(1065));
    wizard.next();
    EXPECT_EQ(userDword("recv_only"), 0u);
    wizard.back();
    EXPECT_TRUE(WizardSession::checked(wizard.pageControl(1065)));
    WizardSession::click(wizard.pageControl(1066));
    wizard.back();
    EXPECT_EQ(userDword("recv_only"), 1u);
}

// ---- Callsign ------------------------------------------------------------------------------

struct CallsignCase {
    // stored is written before the page opens (nullopt removes it), shown is the edit's expected
    // text, typed replaces it (nullopt leaves it), and storedAfter is the setting after Next.
    const char* name;
    std::optional<std::string> stored;
    std::string shown;
    std::optional<std::string> typed;
    std::string storedAfter;
};

TEST_F(WizardPages, CallsignShowsTheStoredNameAndStoresAtMost31Characters) {
    // Forty characters, for the 31-character limit: 31 of them read back whole, 40 stored read as
    // Unknown, and 40 typed are stored cut to 31.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    const std::vector<CallsignCase> cases = {
        {"absent", std::nullopt, "Unknown", std::nullopt, "Unknown"},
        {"stored", std::string("Ace"), "Ace", std::nullopt, "Ace"},
        {"31 stored", forty.substr(0, 31), forty.substr(0, 31), std::nullopt, forty.substr(0, 31)},
        {"too long to read", forty, "Unknown", std::nullopt, "Unknown"},
        {"typed", std::string("Ace"), "Ace", std::string("Red Baron"), "Red Baron"},
        {"emptied", std::string("Ace"), "Ace", std::string(""), "Unknown"},
        {"typed 40", std::nullopt, "Unknown", forty, forty.substr(0, 31)},
    };
    storeFirstListedDevices();
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    // Seven Nexts stop one page short, so each case's stored value is written before the callsign
    // page opens and reads it.
    wizard.nextTimes(kCallsignPage - 1);
    for (const CallsignCase& c : cases) {
        if (c.stored)
            setString("callsign", c.stored->c_str());
        else
            removeValue("callsign");
        wizard.next();
        HWND edit = wizard.pageControl(1021);
        // editText asks the edit itself, since an edit box keeps its own text.
        EXPECT_EQ(WizardSession::editText(edit), c.shown) << c.name;
        if (c.typed) WizardSession::type(edit, *c.typed);
        wizard.next();
        EXPECT_EQ(userString("callsign"), c.storedAfter) << c.name;
        // Two Backs go from the summary to the page before the callsign page, ready for the next
        // case.
        wizard.back();
        wizard.back();
    }
}

// ---- Mike test page without a test ---------------------------------------------------------

TEST_F(WizardPages, LevelSliderSetsTheRecordVolumeAndSystemSettingsOpensItsHelpPage) {
    storeFirstListedDevices();
    Pipeline* pipeline = makePipeline(Devices::kNone);
    // Record volume 200 shows as slider position 55, since the slider runs inverted (255 minus the
    // volume).
    Parlo_SetVolume(pipeline, PARLO_RECORDVOLUME, 200);
    ClassKeys keys;
    std::string browser = recorderCopy("browser.exe");
    // URLs opened through the http shell command go to the copied program, and recordedCommands
    // reads back the command lines it received.
    keys.setDefault("http\\shell\\open\\command", "\"" + browser + "\" \"%1\"");

    WizardSession wizard(pipeline);
    ASSERT_TRUE(wizard.opened());
    wizard.nextTimes(kMikeTestPage);
    HWND level = wizard.pageControl(1000);
    EXPECT_EQ(SendMessageA(level, TBM_GETPOS, 0, 0), 55) << "255 - the record volume";
    // No device changed, so the mike test is not required and its notice stays hidden.
    EXPECT_FALSE(IsWindowVisible(wizard.pageControl(1066)));

    // Home moves the slider to position 0, which is volume 255 - 0 = 255; End moves it to 255,
    // which is volume 0.
    WizardSession::pressKey(level, VK_HOME);  // the top: loud
    EXPECT_EQ(userDword("rec_vol"), 255u);
    EXPECT_EQ(Parlo_GetVolume(pipeline, PARLO_RECORDVOLUME), 255);
    WizardSession::pressKey(level, VK_END);  // the bottom: soft
    EXPECT_EQ(userDword("rec_vol"), 0u);
    EXPECT_EQ(Parlo_GetVolume(pipeline, PARLO_RECORDVOLUME), 0);

    // 1044 opens the volume control help page in the browser registered above; the URL is checked
    // for its host and page name.
    WizardSession::click(wizard.pageControl(1044));
    std::vector<std::string> opened = recordedCommands(browser, kStartMs);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("http://support.ombrel.example/"), std::string::npos) << opened[0];
    EXPECT_NE(opened[0].find("/f_volumecontrol.html"), std::string::npos) << opened[0];
}

}  // namespace

// The mike test page running a real test through the wizard's pipeline: nothing heard asks the
// user to start over, a voice on the microphone lets the wizard go on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pulse_audio.h"
#include "shell_handlers.h"
#include "unix_script.h"
#include "wizard_driver.h"
#include "wizard_fixture.h"

namespace {

constexpr int kDevicesPage = 2;
constexpr int kMikeTestPage = 6;
constexpr int kTestMike = 1034;
constexpr int kMustTest = 1066;
constexpr int kMessageText = 0xFFFF;  // the text of a message box
constexpr unsigned kStartMs = 15000;
// Five seconds of recording and five of playback, on a slow machine.
constexpr unsigned kTestEndsMs = 45000;

// Creates the file that ends the speaker's loop when it goes, on every path out of a test.
class StopFile {
  public:
    explicit StopFile(std::string path) : path_(std::move(path)) {}
    StopFile(const StopFile&) = delete;
    StopFile& operator=(const StopFile&) = delete;
    ~StopFile() { create(); }
    void create() const {
        CloseHandle(
            CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

class WizardMikeTest : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        keys_.setDefault("http\\shell\\open\\command", "\"" + browser_ + "\" \"%1\"");
    }

    ClassKeys keys_;
    const std::string browser_ = recorderCopy("browser.exe");
};

// Without a recording device nothing is heard: the failure help page opens, the user is asked,
// and Yes starts the wizard over with the test no longer required.
TEST_F(WizardMikeTest, NothingHeardOpensHelpAsksAndYesStartsOver) {
    storeFirstListedDevices();
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    wizard.nextTimes(kDevicesPage);
    WizardSession::choose(wizard.pageControl(1035), 1);  // another playback device
    wizard.nextTimes(kMikeTestPage - kDevicesPage);
    ASSERT_TRUE(wizard.pageShows(kPageTexts[kMikeTestPage]));
    ASSERT_FALSE(wizard.nextEnabled());
    EXPECT_TRUE(IsWindowVisible(wizard.pageControl(kMustTest)));

    HWND button = wizard.pageControl(kTestMike);
    WizardSession::clickLater(button);
    EXPECT_TRUE(
        eventually([&] { return WizardSession::textOf(button) == "Recording..."; }, kStartMs));
    EXPECT_FALSE(IsWindowEnabled(button));

    HWND question = wizard.waitForWindow("Ombrel", kTestEndsMs);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(WizardSession::textOf(GetDlgItem(question, kMessageText)),
              "Oh no! Nothing was recorded. Would you like to\ntry again with different "
              "settings?");
    std::vector<std::string> opened = recordedCommands(browser_, kStartMs);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("http://support.ombrel.example/help/f_err_fdfailed.html"),
              std::string::npos)
        << opened[0];

    WizardSession::clickLater(GetDlgItem(question, IDYES));
    EXPECT_TRUE(eventually([&] { return wizard.pageShows(kPageTexts[0]); }, kStartMs));
    EXPECT_EQ(userDword("recv_only"), 1u);
    EXPECT_FALSE(wizard.backEnabled());
    EXPECT_EQ(wizard.nextText(), "Next >>");
    EXPECT_TRUE(wizard.nextEnabled());

    wizard.nextTimes(kMikeTestPage);
    EXPECT_TRUE(wizard.nextEnabled()) << "the test ran, and the devices are stored";
    EXPECT_FALSE(IsWindowVisible(wizard.pageControl(kMustTest)));
    EXPECT_TRUE(wizard.pageControl(kTestMike) != nullptr &&
                IsWindowEnabled(wizard.pageControl(kTestMike)));
}

// Speech plays into the microphone for the whole test, so the test hears it however the
// recording window falls.
TEST_F(WizardMikeTest, AVoiceOnTheMicrophoneIsHeardAndNothingIsAsked) {
    const std::string speech = scratchPath("speech.wav");
    ASSERT_TRUE(makeSpeech("Testing the microphone, one two three, testing.", speech));
    // The microphone by name: the list order changes as other tests add and remove sinks.
    ASSERT_TRUE(storeTestSinkDevices());
    setDword("wav", 1);
    WizardSession wizard(makePipeline(Devices::kAll));
    ASSERT_TRUE(wizard.opened());
    wizard.nextTimes(kMikeTestPage);
    ASSERT_TRUE(wizard.pageShows(kPageTexts[kMikeTestPage]));
    ASSERT_TRUE(wizard.nextEnabled());

    // Bounded on its own too, should the test never get to stop it.
    const std::string stopPath = scratchPath("stop-speaking");
    UnixScript speaker("end=$(( $(date +%s) + 60 )); while [ ! -e '" + unixPathOf(stopPath) +
                       "' ] && [ $(date +%s) -lt $end ]; do paplay --device=mic '" +
                       unixPathOf(speech) + "'; done");
    // Destroyed before the speaker, whose end it waits for.
    const StopFile stop(stopPath);
    ASSERT_TRUE(speaker.started());
    Sleep(1000);  // the player is connected and speaking
    HWND button = wizard.pageControl(kTestMike);
    WizardSession::clickLater(button);
    ASSERT_TRUE(eventually([&] { return !IsWindowEnabled(button); }, kStartMs));
    bool ended = eventually(
        [&] { return IsWindowEnabled(button) || wizard.waitForWindow("Ombrel", 0) != nullptr; },
        kTestEndsMs);
    stop.create();
    ASSERT_TRUE(ended);
    EXPECT_EQ(wizard.waitForWindow("Ombrel", 0), nullptr) << speaker.output();
    EXPECT_TRUE(eventually([&] { return userDword("recv_only") == 0u; }, kStartMs));
    EXPECT_EQ(WizardSession::textOf(button), "Test Mike");
    EXPECT_TRUE(wizard.nextEnabled());
    EXPECT_TRUE(recordedCommands(browser_, 0).empty()) << "no help page";
}

}  // namespace

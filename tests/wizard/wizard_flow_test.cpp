// The wizard's frame: page order, Back, Next and Finish, Cancel, what is stored when, and a
// second opening.
#include <gtest/gtest.h>

#include "reported_devices.h"
#include "wizard_driver.h"
#include "wizard_fixture.h"

namespace {

// Index of the summary, the last page, in kPageTexts.
constexpr int kSummary = 9;
// Control on the mike test page that is visible while a test must run before Next is enabled.
constexpr int kMikeTestMustRun = 1066;

class WizardFlow : public WizardTest {};

TEST_F(WizardFlow, NineNextsReachTheSummaryAndOneMoreFinishes) {
    // Matching stored devices keep the devices page from changing anything, so the mike test page
    // never holds Next.
    storeFirstListedDevices();
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    // Pages 0 through 9 are each checked once; Next is pressed nine times, and the click after the
    // loop presses Finish.
    for (int index = 0; index <= kSummary; ++index) {
        EXPECT_TRUE(wizard.pageShows(kPageTexts[index])) << "page " << index;
        EXPECT_EQ(wizard.nextText(), index == kSummary ? "Finish" : "Next >>") << index;
        EXPECT_EQ(wizard.backEnabled(), index != 0) << index;
        ASSERT_TRUE(wizard.nextEnabled()) << index;
        if (index < kSummary) wizard.next();
    }
    wizard.next();
    // Finish ends the wizard with 1 and no error, unlike Cancel's 0 with PARLO_ERR_NOT_CONFIGURED.
    EXPECT_EQ(wizard.waitForEnd(), 1);
    EXPECT_EQ(wizard.lastErrorAtEnd(), PARLO_OK);
}

TEST_F(WizardFlow, BackFromTheSummaryReadsNextAgainAndBackStopsAtTheWelcomePage) {
    storeFirstListedDevices();
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    wizard.nextTimes(kSummary);
    ASSERT_EQ(wizard.nextText(), "Finish");
    // Eight Backs from the summary return through pages 8 to 0, and Next reads "Next >>" again on
    // each.
    for (int index = kSummary - 1; index >= 0; --index) {
        wizard.back();
        EXPECT_TRUE(wizard.pageShows(kPageTexts[index])) << "page " << index;
        EXPECT_EQ(wizard.nextText(), "Next >>") << index;
    }
    EXPECT_FALSE(wizard.backEnabled());
    wizard.cancel();
    EXPECT_EQ(wizard.waitForEnd(), 0);
    EXPECT_EQ(wizard.lastErrorAtEnd(), PARLO_ERR_NOT_CONFIGURED);
}

TEST_F(WizardFlow, CancelDropsThePageShownButKeepsWhatEarlierPagesStored) {
    storeFirstListedDevices();
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    // Three Nexts reach the connection speed page; entry 4 is then stored as code 24 when that
    // page is left.
    wizard.nextTimes(3);
    WizardSession::choose(wizard.pageControl(1045), 4);  // "Cable Modem"
    // Five more Nexts reach the callsign page (3 + 5 = 8), and the name typed there is dropped by
    // the Cancel below.
    wizard.nextTimes(5);
    ASSERT_TRUE(wizard.pageShows(kPageTexts[8]));
    WizardSession::type(wizard.pageControl(1021), "Maverick");
    wizard.cancel();

    EXPECT_EQ(wizard.waitForEnd(), 0);
    EXPECT_EQ(wizard.lastErrorAtEnd(), PARLO_ERR_NOT_CONFIGURED);
    EXPECT_EQ(userDword("connect"), 24u);
    EXPECT_EQ(userString("callsign"), std::nullopt);
}

TEST_F(WizardFlow, BackStoresThePageBeingLeft) {
    storeFirstListedDevices();
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    // Two Nexts reach the devices page; entry 1 is chosen there, and Back must store it just as
    // Next would.
    wizard.nextTimes(2);
    HWND playback = wizard.pageControl(1035);
    std::vector<std::string> outputs = WizardSession::entries(playback);
    ASSERT_GE(outputs.size(), 2u) << "the test sound server offers several outputs";
    WizardSession::choose(playback, 1);
    wizard.back();

    EXPECT_TRUE(wizard.pageShows(kPageTexts[1]));
    EXPECT_EQ(userString("playback_device"), outputs[1]);
}

// A changed recording method lists the other devices and holds Next on the mike test page until
// a test has run; the next opening starts over with nothing held.
TEST_F(WizardFlow, AChangedMethodHoldsTheMikeTestPageUntilTheWizardOpensAgain) {
    storeFirstListedDevices();
    // One pipeline serves both openings below, so any state held from the first session would show
    // in the second.
    Pipeline* pipeline = makePipeline(Devices::kNone);
    {
        WizardSession wizard(pipeline);
        ASSERT_TRUE(wizard.opened());
        wizard.next();
        WizardSession::click(wizard.pageControl(1068));  // "Use DirectSound Recording"
        // Leaving the method page stores wav as 0, and the devices page then lists capture devices
        // instead of wave inputs.
        wizard.next();
        EXPECT_EQ(userDword("wav"), 0u);
        EXPECT_EQ(WizardSession::entries(wizard.pageControl(1051)),
                  listedNames(reportedCaptures()));
        // Page 2 plus four Nexts is the mike test page.
        wizard.nextTimes(4);
        ASSERT_TRUE(wizard.pageShows(kPageTexts[6]));
        EXPECT_FALSE(wizard.nextEnabled());
        EXPECT_TRUE(IsWindowVisible(wizard.pageControl(kMikeTestMustRun)));

        wizard.back();
        EXPECT_TRUE(wizard.nextEnabled()) << "Back frees Next";
        wizard.next();
        EXPECT_FALSE(wizard.nextEnabled()) << "the page holds it again";
        wizard.cancel();
        EXPECT_EQ(wizard.waitForEnd(), 0);
    }
    // The second opening on the same pipeline starts on the welcome page, with the mike test no
    // longer required.
    WizardSession wizard(pipeline);
    ASSERT_TRUE(wizard.opened());
    EXPECT_TRUE(wizard.pageShows(kPageTexts[0]));
    wizard.nextTimes(6);
    ASSERT_TRUE(wizard.pageShows(kPageTexts[6]));
    EXPECT_TRUE(wizard.nextEnabled());
    EXPECT_FALSE(IsWindowVisible(wizard.pageControl(kMikeTestMustRun)));
}

// The keyboard works as the buttons do: Enter is Next, also from inside a page.
TEST_F(WizardFlow, EnterInsideAPageMovesOnAndEscapeCancels) {
    storeFirstListedDevices();
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    // Eight Nexts reach the callsign page.
    wizard.nextTimes(8);
    HWND callsign = wizard.pageControl(1021);
    WizardSession::type(callsign, "Ace");
    SetForegroundWindow(wizard.frame());
    // The keys are posted rather than sent, so they pass through the wizard thread's message loop
    // instead of going straight to the edit's window procedure.
    PostMessageA(callsign, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(callsign, WM_KEYUP, VK_RETURN, 0);
    // A posted key returns at once, so the page change is polled for.
    EXPECT_TRUE(eventually([&] { return wizard.pageShows(kPageTexts[9]); }, 5000));
    EXPECT_EQ(userString("callsign"), "Ace");
    PostMessageA(wizard.frame(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(wizard.waitForEnd(5000), 0);
}

// A parent window that no longer exists: no dialog is shown, and the library stays unconfigured.
TEST_F(WizardFlow, AParentThatIsGoneEndsTheWizardAtOnceUnconfigured) {
    Pipeline* pipeline = makePipeline(Devices::kNone);
    // A window created and destroyed at once leaves a handle that names no window.
    HWND gone = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    // Called on the test's own thread: with a parent that is gone, it returns 0 without waiting
    // for a dialog.
    EXPECT_EQ(Parlo_Configure(pipeline, gone), 0);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_NOT_CONFIGURED);
}

// Runs in a process of its own, before anything initialized the library.
TEST(WizardWithoutPipeline, InitializesTheLibraryAndWorksOnATemporaryPipeline) {
    // A plain TEST has no WizardTest fixture, so neither Parlo_Init nor the clean-settings setup
    // has run; the key is removed by hand.
    removeSettingsKey();
    storeDword(HKEY_CURRENT_USER, "mic_click", 1);
    {
        WizardSession wizard(nullptr);
        ASSERT_TRUE(wizard.opened());
        // Five Nexts reach the clicks page.
        wizard.nextTimes(5);
        ASSERT_TRUE(wizard.pageShows(kPageTexts[5]));
        // The clicks page shows the pipeline's flag, which a new pipeline takes from the setting.
        EXPECT_TRUE(WizardSession::checked(wizard.pageControl(1033)));
        wizard.cancel();
        EXPECT_EQ(wizard.waitForEnd(), 0);
        EXPECT_EQ(wizard.lastErrorAtEnd(), PARLO_ERR_NOT_CONFIGURED);
    }
    // A null pipeline is reported as PARLO_ERR_NULL_PIPELINE, which the test takes as the sign
    // that the wizard initialized the library.
    Parlo_StopRecording(nullptr);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_NULL_PIPELINE) << "initialized";
    removeSettingsKey();
}

}  // namespace

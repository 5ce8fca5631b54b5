// Pictures of every page, taken from the screen into the build folder's "screens" folder, for a
// person to look at: texts that fit, nothing overlapping, the welcome picture.
#include <gtest/gtest.h>

#include <string>

#include "wizard_driver.h"
#include "wizard_fixture.h"

namespace {

class WizardScreens : public WizardTest {};

TEST_F(WizardScreens, EveryPageIsPhotographed) {
    storeFirstListedDevices();
    setString("callsign", "Red Baron");
    WizardSession wizard(makePipeline(Devices::kNone));
    ASSERT_TRUE(wizard.opened());
    for (int index = 0; index < 10; ++index) {
        ASSERT_TRUE(wizard.pageShows(kPageTexts[index])) << index;
        EXPECT_TRUE(wizard.screenshot("page_" + std::to_string(index))) << index;
        if (index == 6) {
            // The text that asks for a test shows only after a device change.
            ShowWindow(wizard.pageControl(1066), SW_SHOW);
            EXPECT_TRUE(wizard.screenshot("page_6_test_required"));
        }
        if (index < 9) wizard.next();
    }
}

}  // namespace

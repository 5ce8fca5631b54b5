// The mike test: records and plays back through the wizard's pipeline, and sets the input level.
// After the recording method or a device changed, Next stays disabled until a test has run.
#include <windows.h>
// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include "dsound_pipeline.h"
#include "help_pages.h"
#include "settings_store.h"
#include "transmit_control.h"
#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

namespace {

constexpr int kMaximumLevel = 255;
constexpr int kLevelTickStep = 32;
constexpr int kTestSeconds = 5;
constexpr int kPlayBack = 1;
constexpr const char* kTestButtonText = "Test Mike";
constexpr const char* kNothingRecorded =
    "Oh no! Nothing was recorded. Would you like to\ntry again with different settings?";

void load(HWND page, DSoundPipeline& pipeline) {
    HWND level = GetDlgItem(page, IDC_MIKE_LEVEL);
    SendMessageA(level, TBM_SETRANGE, TRUE, MAKELPARAM(0, kMaximumLevel));
    SendMessageA(level, TBM_SETTICFREQ, kLevelTickStep, 0);
    // The top of the slider is loud.
    SendMessageA(level, TBM_SETPOS, TRUE, kMaximumLevel - pipeline.recordVolume);
    if (mikeTestRequired()) {
        enableWizardNext(page, false);
        ShowWindow(GetDlgItem(page, IDC_MIKE_MUST_TEST), SW_SHOW);
    }
}

void testMike(HWND page) {
    HWND button = GetDlgItem(page, IDC_MIKE_TEST);
    EnableWindow(button, FALSE);
    SetWindowTextA(button, "Recording...");
    UpdateWindow(button);  // the test holds this thread for seconds

    bool heard = runMikeTest(*rememberedPipeline(page), kTestSeconds, kPlayBack) != 0;
    if (!heard) {
        openInBrowser(helpPageUrl(kHelpNothingRecorded));
        if (MessageBoxA(page, kNothingRecorded, "Ombrel", MB_ICONWARNING | MB_YESNO) == IDYES)
            PostMessageA(wizardFrameOf(page), kWizardRestartMessage, 0, 0);
    }
    // What the test found is the duplex page's detection.
    SettingsStore::writeDword(kSettingRecvOnly, heard ? 0 : 1);
    SetWindowTextA(button, kTestButtonText);
    EnableWindow(button, TRUE);
    setMikeTestRequired(false);
    ShowWindow(GetDlgItem(page, IDC_MIKE_MUST_TEST), SW_HIDE);
    enableWizardNext(page, true);
}

void openSystemSettings() {
    WinExec("sndvol32.exe /r", SW_SHOW);
    openInBrowser(helpPageUrl(kHelpVolumeControl));
}

void levelMoved(HWND page) {
    LRESULT position = SendDlgItemMessageA(page, IDC_MIKE_LEVEL, TBM_GETPOS, 0, 0);
    int volume = kMaximumLevel - static_cast<int>(position);
    rememberedPipeline(page)->setRecordVolume(volume);
    SettingsStore::writeDword(kSettingRecordVolume, static_cast<uint32_t>(volume));
}

}  // namespace

INT_PTR CALLBACK mikeTestPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            rememberPipeline(page, lParam);
            load(page, *pipelineOf(lParam));
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) return FALSE;
            if (LOWORD(wParam) == IDC_MIKE_TEST) {
                testMike(page);
                return TRUE;
            }
            if (LOWORD(wParam) == IDC_MIKE_SYSTEM_SETTINGS) {
                openSystemSettings();
                return TRUE;
            }
            return FALSE;
        case WM_VSCROLL:
            if (reinterpret_cast<HWND>(lParam) != GetDlgItem(page, IDC_MIKE_LEVEL)) return FALSE;
            levelMoved(page);
            return TRUE;
        default:
            // Stores nothing when left: the level is stored as it moves.
            return FALSE;
    }
}

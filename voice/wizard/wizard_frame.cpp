#include "wizard_frame.h"

#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

namespace {

struct PageKind {
    int dialogTemplate;
    DLGPROC procedure;
};

// No page is ever skipped.
constexpr PageKind kPages[] = {
    {IDD_PAGE_WELCOME, welcomePage},    {IDD_PAGE_RECORDING_METHOD, recordingMethodPage},
    {IDD_PAGE_DEVICES, devicesPage},    {IDD_PAGE_CONNECTION, connectionSpeedPage},
    {IDD_PAGE_CPU, cpuUsePage},         {IDD_PAGE_MIKE_CLICKS, mikeClicksPage},
    {IDD_PAGE_MIKE_TEST, mikeTestPage}, {IDD_PAGE_DUPLEX, duplexPage},
    {IDD_PAGE_CALLSIGN, callsignPage},  {IDD_PAGE_SUMMARY, summaryPage},
};
constexpr int kPageCount = sizeof kPages / sizeof kPages[0];
constexpr int kLastPage = kPageCount - 1;

constexpr INT_PTR kFinished = 1;
constexpr INT_PTR kCancelled = 0;

// Process-wide: only one wizard is open at a time.
struct FrameState {
    int index = 0;
    HWND page = nullptr;
    LPARAM pipeline = 0;
};
FrameState state;

// The page being left stores its settings before it goes.
void switchPage(HWND frame, int index) {
    if (state.page != nullptr) {
        SendMessageA(state.page, kPageCommitMessage, static_cast<WPARAM>(index), state.pipeline);
        DestroyWindow(state.page);
        state.page = nullptr;
    }
    if (index < 0 || index >= kPageCount) return;
    HINSTANCE resources = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(frame, GWLP_HINSTANCE));
    state.page = CreateDialogParamA(resources, MAKEINTRESOURCEA(kPages[index].dialogTemplate),
                                    GetDlgItem(frame, IDC_FRAME_PAGE_AREA), kPages[index].procedure,
                                    state.pipeline);
}

void showButtons(HWND frame) {
    SetDlgItemTextA(frame, IDC_FRAME_NEXT, state.index == kLastPage ? "Finish" : "Next >>");
    EnableWindow(GetDlgItem(frame, IDC_FRAME_BACK), state.index != 0 ? TRUE : FALSE);
}

void startOver(HWND frame) {
    state.index = 0;
    switchPage(frame, state.index);
    showButtons(frame);
}

void next(HWND frame) {
    // Nothing is stored at Finish: every page stored its settings as it was left.
    if (state.index == kLastPage) {
        EndDialog(frame, kFinished);
        return;
    }
    ++state.index;
    switchPage(frame, state.index);
    showButtons(frame);
}

void back(HWND frame) {
    if (state.index == 0) {
        EndDialog(frame, kCancelled);
        return;
    }
    --state.index;
    // The mike test page may have held Next; going back frees it, and the page may hold it again.
    EnableWindow(GetDlgItem(frame, IDC_FRAME_NEXT), TRUE);
    switchPage(frame, state.index);
    showButtons(frame);
}

bool command(HWND frame, WPARAM wParam) {
    if (HIWORD(wParam) != BN_CLICKED) return false;
    switch (LOWORD(wParam)) {
        case IDC_FRAME_NEXT:
            next(frame);
            return true;
        case IDC_FRAME_BACK:
            back(frame);
            return true;
        case IDCANCEL:
            // The current page's edits are dropped; pages left earlier keep what they stored.
            EndDialog(frame, kCancelled);
            return true;
        default:
            return false;
    }
}

}  // namespace

INT_PTR CALLBACK wizardFrameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            setMikeTestRequired(false);
            state.pipeline = lParam;
            startOver(frame);
            return TRUE;
        case kWizardRestartMessage:
            startOver(frame);
            return TRUE;
        case WM_COMMAND:
            return command(frame, wParam) ? TRUE : FALSE;
        case WM_DESTROY:
            if (state.page != nullptr) DestroyWindow(state.page);
            state.page = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

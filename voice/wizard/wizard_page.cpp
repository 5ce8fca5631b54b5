/*
 * Gives the pages a process-wide mike-test flag, a way to reach the frame's Next button, a
 * pipeline pointer kept in each page's DWLP_USER slot, and settings reads with a fallback.
 */
#include "wizard_page.h"

#include "dsound_pipeline.h"
#include "settings_store.h"
#include "wizard_resources.h"

namespace {
bool testRequired = false;
}  // namespace

bool mikeTestRequired() { return testRequired; }
void setMikeTestRequired(bool required) { testRequired = required; }

HWND wizardFrameOf(HWND page) { return GetParent(GetParent(page)); }

void enableWizardNext(HWND page, bool enabled) {
    EnableWindow(GetDlgItem(wizardFrameOf(page), IDC_FRAME_NEXT), enabled ? TRUE : FALSE);
}

// Pairs with rememberedPipeline below, which reads the same DWLP_USER slot back.
void rememberPipeline(HWND page, LPARAM pipeline) { SetWindowLongPtrA(page, DWLP_USER, pipeline); }

DSoundPipeline* rememberedPipeline(HWND page) {
    return pipelineOf(GetWindowLongPtrA(page, DWLP_USER));
}

DSoundPipeline* pipelineOf(LPARAM pipeline) { return reinterpret_cast<DSoundPipeline*>(pipeline); }

uint32_t storedDword(const char* name, uint32_t fallback) {
    // value starts as the fallback, so whatever readDword leaves unwritten comes back as the
    // fallback.
    uint32_t value = fallback;
    SettingsStore::readDword(name, &value);
    return value;
}

bool isChecked(HWND page, int control) { return IsDlgButtonChecked(page, control) == BST_CHECKED; }

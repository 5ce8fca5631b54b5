// Mike clicks: shows what the pipeline does now, and on leaving sets the pipeline and the
// setting for new pipelines.
#include "dsound_pipeline.h"
#include "settings_store.h"
#include "wizard_page.h"
#include "wizard_pages.h"
#include "wizard_resources.h"

INT_PTR CALLBACK mikeClicksPage(HWND page, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            rememberPipeline(page, lParam);
            CheckDlgButton(page, IDC_CLICKS_PLAY,
                           pipelineOf(lParam)->mikeClicksOn ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        case kPageCommitMessage: {
            bool play = isChecked(page, IDC_CLICKS_PLAY);
            rememberedPipeline(page)->mikeClicksOn = play;
            SettingsStore::writeDword(kSettingMicClick, play ? 1 : 0);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

#include "configuration_wizard.h"

#include <windows.h>
// windows.h first: the common controls header builds on it.
#include <commctrl.h>

#include "wizard_frame.h"
#include "wizard_resources.h"

int runConfigurationWizard(HINSTANCE moduleHandle, DSoundPipeline* pipeline, HWND parent) {
    // The mike test page's level slider is a common control.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    return static_cast<int>(DialogBoxParamA(moduleHandle, MAKEINTRESOURCEA(IDD_WIZARD_FRAME),
                                            parent, wizardFrameProcedure,
                                            reinterpret_cast<LPARAM>(pipeline)));
}

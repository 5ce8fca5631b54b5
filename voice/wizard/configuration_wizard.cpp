#include "configuration_wizard.h"

int runConfigurationWizard(HINSTANCE, DSoundPipeline*, HWND) { return -1; }

// The modal configuration wizard behind Parlo_Configure.
#pragma once

#include <windows.h>

struct DSoundPipeline;

// 1 when the user pressed Finish, 0 when cancelled, -1 when the dialog could not be created.
int runConfigurationWizard(HINSTANCE moduleHandle, DSoundPipeline* pipeline, HWND parent);

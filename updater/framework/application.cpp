/*
 * Runs the application, then ends the process with its InitInstance result as exit status.
 */
#include "application.h"

#include <windows.h>

namespace fw {

void RunApplication(Application& app) { ExitProcess(static_cast<UINT>(app.InitInstance())); }

}  // namespace fw

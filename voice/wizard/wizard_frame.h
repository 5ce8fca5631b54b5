// The wizard's frame dialog: Back, Next and Cancel around an area that shows one page at a time.
#pragma once

#include <windows.h>

// The frame's dialog procedure; its creation parameter is the pipeline the pages work on.
INT_PTR CALLBACK wizardFrameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

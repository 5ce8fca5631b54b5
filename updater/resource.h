// Ids of the updater's resources and controls.
#pragma once

#define IDD_ABOUT 100
#define IDS_ABOUT_MENU 101
#define IDD_UPDATER 102
#define IDI_UPDATER 128

#define IDC_FILE_LIST 1000
#define IDC_COPIED_COUNT 1001
#define IDC_STATUS 1002

// The system-menu item of the About box; the system keeps the low four bits of a command.
#define IDM_ABOUT 0x0010

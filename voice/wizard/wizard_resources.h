// Resource numbers of the wizard's dialogs, controls and picture, shared by the resource script
// and the page code (the resource compiler reads only plain defines).
#pragma once

// Dialog templates.
#define IDD_WIZARD_FRAME 112
#define IDD_PAGE_DEVICES 113
#define IDD_PAGE_MIKE_TEST 114
#define IDD_PAGE_CONNECTION 115
#define IDD_PAGE_CPU 116
#define IDD_PAGE_MIKE_CLICKS 117
#define IDD_PAGE_RECORDING_METHOD 118
#define IDD_PAGE_WELCOME 119
#define IDD_PAGE_SUMMARY 120
#define IDD_PAGE_TRANSMIT_KEY 123
#define IDD_PAGE_CALLSIGN 124
#define IDD_PAGE_DUPLEX 126

// The welcome picture.
#define IDB_WELCOME 124

// Frame.
#define IDC_FRAME_PAGE_AREA 1055
#define IDC_FRAME_BACK 1070
#define IDC_FRAME_NEXT 1071

// Recording method.
#define IDC_METHOD_WAV 1057
#define IDC_METHOD_DIRECTSOUND 1068

// Devices.
#define IDC_DEVICES_PLAYBACK 1035
#define IDC_DEVICES_RECORD 1051

// Connection speed.
#define IDC_CONNECTION_SPEED 1045

// CPU use.
#define IDC_CPU_LESS 1054

// Mike clicks.
#define IDC_CLICKS_PLAY 1033

// Mike test.
#define IDC_MIKE_LEVEL 1000
#define IDC_MIKE_TEST 1034
#define IDC_MIKE_SYSTEM_SETTINGS 1044
#define IDC_MIKE_MUST_TEST 1066

// Duplex.
#define IDC_DUPLEX_FULL 1065
#define IDC_DUPLEX_HALF 1066

// Callsign.
#define IDC_CALLSIGN 1021

// Summary lines.
#define IDC_SUMMARY_DUPLEX 1058
#define IDC_SUMMARY_PLAYBACK 1035
#define IDC_SUMMARY_RECORD 1051
#define IDC_SUMMARY_CONNECTION 1045
#define IDC_SUMMARY_CPU 1059
#define IDC_SUMMARY_METHOD 1057
#define IDC_SUMMARY_CLICKS 1033
#define IDC_SUMMARY_TRANSMIT_KEY 1034

// Transmit key (carried for hosts).
#define IDC_TRANSMIT_KEY 1029

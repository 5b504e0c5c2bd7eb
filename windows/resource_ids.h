#pragma once

// The resources' numbers, shared by the resource script and the code.
#define IDI_TAVELUNE 1
#define IDS_DESCRIPTION 1  // the screensaver's name in Windows' list
#define IDD_SAVER_SETTINGS 100
#define IDC_WATCH_SECONDS 101
#define IDC_PAUSE_SECONDS 102
#define IDC_SHOW_CODE 103

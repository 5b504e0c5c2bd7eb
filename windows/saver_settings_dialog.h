#pragma once

#include <windows.h>

// The screensaver's settings: the seconds each figure takes to paint and rests, and whether
// its code is shown; kept once the user says OK. False where they could not be kept.
bool ConfigureSaver(HINSTANCE instance, HWND owner);

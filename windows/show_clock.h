#pragma once

#include <windows.h>

// Seconds on a steady clock since its first reading: the time every call to the player is given.
double SteadySeconds();

// `timer` of `window` set to go off in `seconds`, as soon as Windows' timers go; stopped where
// nothing is due (an infinite wait).
void SetDueTimer(HWND window, UINT_PTR timer, double seconds);

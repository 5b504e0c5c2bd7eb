#pragma once

#include <windows.h>

// The program's name, version and keys, over `owner`.
void ShowAbout(HWND owner);

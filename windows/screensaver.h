#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "figure/figure_code.h"

// How Windows runs a screensaver: /s to show it, /p HWND (or /p:HWND) to preview it in the
// settings' little window, /c (or /c:HWND, or nothing) to configure it; in any case, with
// a dash or a slash. After /s, --figure CODE names the first figure, as the Linux
// screensaver's option does.
struct SaverRequest {
  enum Kind { kShow, kPreview, kConfigure } kind = kConfigure;
  HWND window = nullptr;  // the preview's host, or the settings dialog's owner
  std::optional<tavelune::CodedFigure> first;
};
// Nothing, and the user told why, for arguments that are none of these.
std::optional<SaverRequest> ReadSaverArguments(const std::vector<std::string>& arguments);

// The screensaver until it ends; returns the exit status.
int RunScreensaver(HINSTANCE instance, const SaverRequest& request);

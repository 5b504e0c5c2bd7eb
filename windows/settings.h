#pragma once

// The user's choices, kept under HKCU\Software\tavelune; a value missing or out of its range
// reads as the default.
namespace Settings {

double WatchSeconds();  // 0: figures are not watched
void SetWatchSeconds(double seconds);
double SlideshowPause();
void SetSlideshowPause(double seconds);

// The screensaver's.
struct Saver {
  double watch_seconds;
  double pause_seconds;
  bool show_code;
};
Saver SaverChoices();
bool SetSaverChoices(const Saver& saver);

}  // namespace Settings

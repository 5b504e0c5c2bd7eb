/*
 * Reads and writes the user's choices as REG_SZ text under HKEY_CURRENT_USER\Software\tavelune.
 * Number turns a missing, unreadable or out-of-range value into its fallback. SetNumber writes 17
 * significant digits, so a double reads back unchanged. The screensaver's three values are written
 * in order, and writing stops at the first failure.
 */
#include "windows/settings.h"

#include <windows.h>

#include <cmath>
#include <cwchar>
#include <string>

#include "figure/show_pace.h"

using tavelune::ShowPace;

namespace {

constexpr wchar_t kKey[] = L"Software\\tavelune";

// Numbers are kept as text, as people would read them in the registry's editor.
double Number(const wchar_t* name, double fallback, double least, double most) {
  wchar_t text[64];
  // The size is in bytes, as RegGetValueW counts it; a value longer than the buffer makes the call
  // fail, which gives the fallback.
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) return fallback;
  wchar_t* end = nullptr;
  const double n = std::wcstod(text, &end);
  // Unlike the dialog's field, no trailing spaces are allowed here.
  return end != text && *end == 0 && std::isfinite(n) && n >= least && n <= most ? n : fallback;
}

bool SetNumber(const wchar_t* name, double n) {
  wchar_t text[64];
  std::swprintf(text, std::size(text), L"%.17g", n);
  // The size is in bytes and includes the terminating null.
  return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_SZ, text, DWORD((std::wcslen(text) + 1) * sizeof(wchar_t))) ==
         ERROR_SUCCESS;
}

}  // namespace

namespace Settings {

double WatchSeconds() {
  const double seconds = Number(L"WatchSeconds", 0, 0, ShowPace::kMostWatchSeconds);
  // Values are read within 0 to the most, and anything below the least becomes 0, so a stored 0.2
  // reads as 0.
  return seconds >= ShowPace::kLeastWatchSeconds ? seconds : 0;
}

void SetWatchSeconds(double seconds) { SetNumber(L"WatchSeconds", seconds); }

double SlideshowPause() {
  return Number(L"SlideshowPause", ShowPace::kSlideshowSeconds, ShowPace::kLeastSlideshowSeconds,
                ShowPace::kMostSlideshowSeconds);
}

void SetSlideshowPause(double seconds) { SetNumber(L"SlideshowPause", seconds); }

Saver SaverChoices() {
  return {Number(L"ScreensaverWatchSeconds", ShowPace::kScreensaverWatchSeconds, ShowPace::kLeastWatchSeconds, ShowPace::kMostWatchSeconds),
          Number(L"ScreensaverPauseSeconds", ShowPace::kScreensaverPauseSeconds, 0, ShowPace::kMostSlideshowSeconds),
          Number(L"ScreensaverShowsCode", 0, 0, 1) == 1};
}

bool SetSaverChoices(const Saver& saver) {
  return SetNumber(L"ScreensaverWatchSeconds", saver.watch_seconds) &&
         SetNumber(L"ScreensaverPauseSeconds", saver.pause_seconds) &&
         SetNumber(L"ScreensaverShowsCode", saver.show_code ? 1 : 0);
}

}  // namespace Settings

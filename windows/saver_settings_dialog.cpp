/*
 * Runs the screensaver's modal settings dialog. WM_INITDIALOG fills the two number fields and the
 * check box from Settings::SaverChoices. OK hands control to Keep, which checks both numbers
 * against ShowPace's bounds and writes them with Settings::SetSaverChoices. The dialog closes on
 * OK only when Keep succeeds. A bad field gets a warning and the focus, and the dialog stays open.
 * Cancel closes it without writing anything.
 */
#include "windows/saver_settings_dialog.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "figure/show_pace.h"
#include "windows/resource_ids.h"
#include "windows/settings.h"

using tavelune::ShowPace;

namespace {

void SetNumber(HWND dialog, int id, double n) {
  wchar_t text[32];
  // %g shows at most six significant digits, so 0.5 shows as "0.5" and 12.3456789 as "12.3457".
  std::swprintf(text, std::size(text), L"%g", n);
  SetDlgItemTextW(dialog, id, text);
}

// The number in a field, where it is one within [least, most].
bool ReadNumber(HWND dialog, int id, double least, double most, double& n) {
  wchar_t text[64] = {};
  GetDlgItemTextW(dialog, id, text, int(std::size(text)));
  wchar_t* end = nullptr;
  n = std::wcstod(text, &end);
  while (end && *end == L' ') ++end;
  // end != text rejects an empty or non-numeric field, and isfinite rejects the "inf" and "nan"
  // that wcstod would accept.
  return end != text && end && *end == 0 && std::isfinite(n) && n >= least && n <= most;
}

bool Keep(HWND dialog) {
  Settings::Saver choices{};
  if (!ReadNumber(dialog, IDC_WATCH_SECONDS, ShowPace::kLeastWatchSeconds, ShowPace::kMostWatchSeconds,
                  choices.watch_seconds)) {
    MessageBoxW(dialog, L"A figure takes from 0.5 to 600 seconds to paint.", L"tavelune", MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(dialog, IDC_WATCH_SECONDS));
    return false;
  }
  // The pause may be 0 here; the screensaver raises it to its own shortest pause when it starts.
  if (!ReadNumber(dialog, IDC_PAUSE_SECONDS, 0, ShowPace::kMostSlideshowSeconds, choices.pause_seconds)) {
    MessageBoxW(dialog, L"A figure rests from 0 to 86400 seconds.", L"tavelune", MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(dialog, IDC_PAUSE_SECONDS));
    return false;
  }
  choices.show_code = IsDlgButtonChecked(dialog, IDC_SHOW_CODE) == BST_CHECKED;
  if (Settings::SetSaverChoices(choices)) return true;
  MessageBoxW(dialog, L"The settings could not be kept in the registry.", L"tavelune", MB_OK | MB_ICONERROR);
  return false;
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      const Settings::Saver choices = Settings::SaverChoices();
      SetNumber(dialog, IDC_WATCH_SECONDS, choices.watch_seconds);
      SetNumber(dialog, IDC_PAUSE_SECONDS, choices.pause_seconds);
      CheckDlgButton(dialog, IDC_SHOW_CODE, choices.show_code ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND:
      // Keep runs only for OK, and a failed Keep leaves the dialog open for another try.
      if (LOWORD(wparam) == IDOK && Keep(dialog)) EndDialog(dialog, IDOK);
      if (LOWORD(wparam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

bool ConfigureSaver(HINSTANCE instance, HWND owner) {
  // Both OK and Cancel give true; only -1, returned when the dialog box could not be made, gives
  // false.
  return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SAVER_SETTINGS), owner, Procedure, 0) != -1;
}

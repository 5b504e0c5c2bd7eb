#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// xscreensaver's init file (~/.xscreensaver) as xscreensaver itself reads it: a line goes on
// where it ends in a backslash right before its newline; then \n, \r, \t and \X are unescaped,
// the line stripped of blanks, and the text before its first colon is the key. A key is a
// setting's name only as it stands (case aside): "*programs" and "programs " are not
// "programs", and of two settings of one name the last holds. The app-defaults file is read
// by X's resource manager instead, where "*programs" is the list.
namespace screensaver_file {

struct Setting {
  std::size_t begin, end;  // the raw bytes of its lines, without the last one's newline
  std::string key;
  std::string value;  // unescaped and stripped: entries separated by newlines
  int first_line;     // numbered from 1
};

// `s` without the blanks xscreensaver strips at either end: spaces, tabs, CR and LF.
std::string_view Stripped(std::string_view s);

// Every key: value line of `text`, in order.
std::vector<Setting> SettingsOf(std::string_view text);

// The last setting of the list of screensavers: `programs` in an init file; in an app-defaults
// file, also as "*programs" or "XScreenSaver.programs".
const Setting* ProgramsOf(const std::vector<Setting>& settings, bool app_defaults = false);

// The list's entries as xscreensaver takes them: its lines, blank ones left out.
std::vector<std::string> EntriesOf(const std::string& value);

}  // namespace screensaver_file

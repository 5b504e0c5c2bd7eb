/*
 * Splits xscreensaver init-file text into logical lines and keeps each key: value line as a
 * Setting with its raw byte range and first line number. SettingsOf walks the text with
 * LogicalEnd, unescapes each line with Unescaped, strips it, and skips blank and comment lines.
 * ProgramsOf then picks the last setting that names the program list, and EntriesOf splits its
 * value into non-blank lines.
 */
#include "screensaver/init_file.h"

#include <strings.h>

namespace screensaver_file {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The end of the logical line from `begin`: past each newline that a backslash right before
// it continues, up to the next newline (or the end).
std::size_t LogicalEnd(std::string_view text, std::size_t begin) {
  for (std::size_t at = begin;;) {
    const std::size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos) return text.size();
    // A newline at `begin` ends an empty line; testing it first also keeps text[newline - 1] from
    // reading before `begin`.
    if (newline == begin || text[newline - 1] != '\\') return newline;
    at = newline + 1;
  }
}

// The line as xscreensaver sees it: continuations joined, escapes unescaped; a backslash at
// the very end stands for nothing.
std::string Unescaped(std::string_view raw) {
  std::string joined;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Continuations are joined in a first pass, so a backslash-newline disappears before escapes
    // are read.
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      ++i;
      continue;
    }
    joined += raw[i];
  }
  std::string out;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    if (joined[i] != '\\') {
      out += joined[i];
      continue;
    }
    // A lone trailing backslash is dropped.
    if (++i == joined.size()) break;
    const char c = joined[i];
    // "\t" becomes a tab; any other escaped character stands for itself, so "\:" gives ":" and
    // "\\" gives one backslash.
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return out;
}

bool Named(std::string_view key, std::string_view name) {
  // The size check comes first, so only keys of the same length compare, case-insensitively:
  // "Programs" matches, "programs " does not.
  return key.size() == name.size() && strncasecmp(key.data(), name.data(), key.size()) == 0;
}

}  // namespace

std::string_view Stripped(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) + 1 - first);
}

std::vector<Setting> SettingsOf(std::string_view text) {
  std::vector<Setting> settings;
  int line = 1;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = LogicalEnd(text, begin);
    const std::string_view raw = text.substr(begin, end - begin);
    const std::string unescaped = Unescaped(raw);
    const std::string_view stripped = Stripped(unescaped);
    const std::size_t colon = stripped.find(':');
    // A line is a comment when its first non-blank character is #, ! or ;.
    const bool comment = stripped.empty() || stripped.find_first_of("#!;") == 0;
    // A line without a colon sets nothing.
    if (!comment && colon != std::string_view::npos) {
      settings.push_back({begin, end, std::string(stripped.substr(0, colon)),
                          std::string(Stripped(stripped.substr(colon + 1))), line});
    }
    for (const char c : raw) line += c == '\n';
    line += 1;
    // At the end of the text `end` is its size, so `begin` passes it and the loop stops.
    begin = end + 1;
  }
  return settings;
}

const Setting* ProgramsOf(const std::vector<Setting>& settings, bool app_defaults) {
  const Setting* last = nullptr;
  for (const Setting& setting : settings) {
    const std::string_view key = setting.key;
    if (Named(key, "programs") ||
        (app_defaults && (key == "*programs" || key == "XScreenSaver.programs" || key == "XScreenSaver*programs"))) {
      last = &setting;
    }
  }
  return last;
}

std::vector<std::string> EntriesOf(const std::string& value) {
  std::vector<std::string> entries;
  // The <= lets a final piece after the last newline, or an empty value, be looked at; blank
  // pieces are left out.
  for (std::size_t begin = 0; begin <= value.size();) {
    std::size_t end = value.find('\n', begin);
    if (end == std::string::npos) end = value.size();
    if (!Stripped(std::string_view(value).substr(begin, end - begin)).empty()) {
      entries.emplace_back(Stripped(std::string_view(value).substr(begin, end - begin)));
    }
    begin = end + 1;
  }
  return entries;
}

}  // namespace screensaver_file

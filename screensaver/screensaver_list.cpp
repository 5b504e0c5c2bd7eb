/*
 * Adds tavelune's entry to the end of xscreensaver's list in a user's init file and changes no
 * other byte. Each candidate text is parsed again with the screensaver_file functions. Its
 * reading, meaning every other setting plus the list's entries, must equal the old file's reading
 * with tavelune's entry appended, or the candidate is dropped. WithTaveluneListed does this work
 * on strings and gives a reason where no candidate reads right. AddTaveluneToScreensavers finds,
 * reads and checks the file, calls WithTaveluneListed, and writes only a changed result.
 */
#include "screensaver/screensaver_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>
#include <strings.h>
#include <utility>
#include <vector>

#include "keeping/safe_output.h"
#include "keeping/user_folders.h"
#include "screensaver/init_file.h"

namespace {

namespace file = screensaver_file;

using screensaver_file::Stripped;

// True as soon as one entry, enabled or disabled, runs tavelune; an empty list gives false.
bool ListsTavelune(const std::string& value) {
  for (const std::string& entry : file::EntriesOf(value)) {
    if (IsTaveluneEntry(entry)) return true;
  }
  return false;
}

// What xscreensaver reads of a file: every setting but the list, and the list's entries
// (the system's where the file has none).
struct Reading {
  // Every setting but the list itself, in file order; an earlier list that a later one overrides
  // stays here as an ordinary setting.
  std::vector<std::pair<std::string, std::string>> others;
  std::vector<std::string> programs;
};

// The system's entries stand in where the file has no list, so a file without one and the same
// file with the system's list copied in read alike.
Reading ReadingOf(const std::string& text, const std::vector<std::string>& system) {
  const std::vector<file::Setting> settings = file::SettingsOf(text);
  const file::Setting* programs = file::ProgramsOf(settings);
  Reading reading{{}, programs ? file::EntriesOf(programs->value) : system};
  for (const file::Setting& setting : settings) {
    if (&setting != programs) reading.others.emplace_back(setting.key, setting.value);
  }
  return reading;
}

// What xscreensaver should read of `before` once tavelune is added, where asked.
Reading Expected(const std::string& before, const std::vector<std::string>& system, bool tavelune_added) {
  Reading expected = ReadingOf(before, system);
  if (tavelune_added) {
    // Parsing a one-setting text built from kScreensaverEntry gives the entry exactly as EntriesOf
    // trims it, so it matches what reading back a written file yields.
    expected.programs.push_back(file::EntriesOf(file::SettingsOf(std::string("x:") + kScreensaverEntry)[0].value)[0]);
  }
  return expected;
}

bool ReadsAs(const std::string& after, const Reading& expected, const std::vector<std::string>& system) {
  const Reading got = ReadingOf(after, system);
  return got.others == expected.others && got.programs == expected.programs;
}

// The list's lines with tavelune's entry after its last: where the list ends its last entry
// with \n a backslash continues it onto the new line, else \n and a backslash; a backslash
// at the very end of the file is made a continuation. The first that xscreensaver reads right.
std::optional<std::string> Appended(const std::string& before, const std::string& text, const file::Setting& list,
                                    const std::vector<std::string>& system) {
  // A list that runs to the very end of the text gets a newline after the new entry.
  const std::string rest = list.end < text.size() ? text.substr(list.end) : "\n";
  const Reading expected = Expected(before, system, true);
  // The joints are tried in order, and the first whose result reads right wins. Take "programs:
  // maze --root" ending its line: a lone backslash would continue maze's entry into tavelune's,
  // and the reading would hold one entry too few. So the second joint is taken: the two characters
  // \n, then a backslash.
  for (const char* joint : {list.value.empty() ? "\t\\" : "\\", "\\n\\", "", "\n\\n\\"}) {
    std::string out = text.substr(0, list.end) + joint + "\n" + kScreensaverEntry + rest;
    if (ReadsAs(out, expected, system)) return out;
  }
  return std::nullopt;
}

// A key that a person meant as the list but that xscreensaver does not take for it.
const file::Setting* MisnamedList(const std::vector<file::Setting>& settings) {
  for (const file::Setting& setting : settings) {
    // Trimmed, then stripped of a leading * and of an XScreenSaver. class, so "*programs",
    // "XScreenSaver.programs" and "programs" followed by a tab all match, in any case.
    std::string_view key = Stripped(setting.key);
    if (key.starts_with('*')) key.remove_prefix(1);
    if (key.starts_with("XScreenSaver.")) key.remove_prefix(13);
    if (key.size() == 8 && strncasecmp(key.data(), "programs", 8) == 0) return &setting;
  }
  return nullptr;
}

// Stores the reason and yields the empty result, so each refusal in WithTaveluneListed is one
// return.
std::optional<std::string> Refused(std::string* refusal, std::string why) {
  *refusal = std::move(why);
  return std::nullopt;
}

// The system's list, as a user's file writes it.
std::optional<std::string> OwnCopy(const std::string& system, const file::Setting* list) {
  if (!list) return std::nullopt;
  // The system's list byte for byte, from its key through its value. Everything up to the first
  // colon becomes "programs:", so an app-defaults "*programs:" key turns into the key a user's
  // file uses, and the value's spacing and continuations stay.
  const std::string raw = system.substr(list->begin, list->end - list->begin);
  return "programs:" + raw.substr(raw.find(':') + 1) + "\n";
}

}  // namespace

bool IsTaveluneEntry(const std::string& entry) {
  std::string_view e = Stripped(entry);
  if (e.substr(0, 1) == "-") e = Stripped(e.substr(1));  // disabled
  // A visual ("GL:", "default:") and a name in quotes may come before the command.
  if (const std::size_t colon = e.find(':'); colon != std::string_view::npos &&
                                             e.substr(0, colon).find_first_of(" \t\"") == std::string_view::npos) {
    // A colon marks a visual only where no blank, tab or quote comes before it: "GL: tavelune" has
    // one, but in "maze --text a:b" a blank comes first and the text stays the command.
    e = Stripped(e.substr(colon + 1));
  }
  if (e.substr(0, 1) == "\"") {
    const std::size_t close = e.find('"', 1);
    // An unclosed quote leaves nothing, hence no command and false.
    e = close == std::string_view::npos ? std::string_view() : Stripped(e.substr(close + 1));
  }
  std::string_view command = e.substr(0, e.find_first_of(" \t"));
  // Only the last path component is compared, exactly: "/opt/x/tavelune" matches, "tavelune2" and
  // an argument named tavelune do not.
  if (const std::size_t slash = command.rfind('/'); slash != std::string_view::npos) command.remove_prefix(slash + 1);
  return command == "tavelune";
}


std::optional<std::string> WithTaveluneListed(const std::optional<std::string>& init, const std::string& system,
                                              std::string* refusal) {
  std::string ignored;
  if (!refusal) refusal = &ignored;
  const std::vector<file::Setting> system_settings = file::SettingsOf(system);
  const file::Setting* system_list = file::ProgramsOf(system_settings, true);
  const std::vector<std::string> system_programs =
      system_list ? file::EntriesOf(system_list->value) : std::vector<std::string>();
  // No file reads as an empty one, which has no list, so the system's is copied in below.
  const std::string before = init.value_or("");
  const std::vector<file::Setting> settings = file::SettingsOf(before);
  const file::Setting* list = file::ProgramsOf(settings);
  if (list) {
    // The input itself comes back, which the caller takes for nothing to write.
    if (ListsTavelune(list->value)) return before;
    if (before.find('\r', list->begin) < list->end) {
      return Refused(refusal, "its list's lines end in CR LF, which xscreensaver does not read as one list");
    }
    const std::string_view raw = std::string_view(before).substr(list->begin, list->end - list->begin);
    // The raw text ends in a backslash once trailing blanks are dropped, yet its last byte is not
    // a backslash: a blank follows the continuation. The line reported is the list's last, its
    // first line plus the newlines within it.
    if (!raw.ends_with('\\') && Stripped(raw).ends_with('\\')) {
      const auto line = list->first_line + std::count(raw.begin(), raw.end(), '\n');
      return Refused(refusal, "line " + std::to_string(line) +
                                  " ends in a backslash and a space, so xscreensaver ends the list there; remove the "
                                  "space, then try again");
    }
    if (std::optional<std::string> out = Appended(before, before, *list, system_programs)) return out;
    return Refused(refusal, "tavelune cannot be added to its list so that xscreensaver reads the rest as before");
  }
  if (const file::Setting* misnamed = MisnamedList(settings)) {
    return Refused(refusal, "line " + std::to_string(misnamed->first_line) + " names the list \"" + misnamed->key +
                                "\", which xscreensaver does not read: it reads \"programs:\"");
  }
  // A file that sets no list takes the system's: that list, as the file's own, with tavelune.
  const std::optional<std::string> own = OwnCopy(system, system_list);
  if (!own) {
    return Refused(refusal,
                   "neither it nor xscreensaver's own settings hold a list of screensavers; is xscreensaver installed?");
  }
  std::string joined = before + (before.empty() || before.ends_with('\n') ? "" : "\n");
  // Without the blank line, the copied list would be folded into the continued setting before it.
  if (joined.ends_with("\\\n")) joined += '\n';  // a line that a backslash continues, ended by a blank one
  joined += *own;
  const std::vector<file::Setting> joined_settings = file::SettingsOf(joined);
  // A system list that holds tavelune already needs only the copy, which must read as the file
  // did. Otherwise tavelune is appended to the copy, and the reading expected is the old file's,
  // which is the system's entries, plus tavelune.
  if (ListsTavelune(system_list->value)) {
    if (ReadsAs(joined, Expected(before, system_programs, false), system_programs)) return joined;
  } else if (const file::Setting* joined_list = file::ProgramsOf(joined_settings)) {
    if (std::optional<std::string> out = Appended(before, joined, *joined_list, system_programs)) return out;
  }
  return Refused(refusal, "tavelune cannot be added to its list so that xscreensaver reads the rest as before");
}

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Screensaver", text); }

std::optional<std::string> Contents(const QString& path, QString& why) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    why = file.errorString();
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  // readAll reports no failure itself; the file's error state tells a failed read from an empty
  // file.
  if (file.error() != QFileDevice::NoError) {
    why = file.errorString();
    return std::nullopt;
  }
  return bytes.toStdString();
}

}  // namespace

ScreensaverListing AddTaveluneToScreensavers(QString init_path, const QString& system_path) {
  if (init_path.isEmpty()) {
    const std::string home = tavelune::HomeFolder();
    if (home.empty()) return {false, Tr("HOME is not set, so there is no ~/.xscreensaver to add tavelune to.")};
    init_path = QString::fromStdString(home) + "/.xscreensaver";
  }
  const QFileInfo info(init_path);
  // A link's target is written, and the link kept.
  const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : init_path;
  QString why;
  std::optional<std::string> init;
  if (info.exists()) {
    init = Contents(target, why);
    if (!init) return {false, Tr("%1 cannot be read: %2").arg(init_path, why)};
    // Read-only is the user's word, which root respects too.
    if (!info.isWritable() || !(QFileInfo(target).permissions() & QFileDevice::WriteOwner)) return {false, Tr("%1 cannot be written: it is read-only").arg(init_path)};
  }
  // A missing or unreadable system file reads as empty, which leaves WithTaveluneListed no system
  // list; only a user's file with its own list can then be changed.
  const std::string system = QFileInfo::exists(system_path) ? Contents(system_path, why).value_or("") : "";
  std::string refusal;
  const std::optional<std::string> listed = WithTaveluneListed(init, system, &refusal);
  if (!listed) {
    return {false, Tr("Tavelune was not added to %1: %2.").arg(init_path, QString::fromStdString(refusal))};
  }
  // The unchanged text of an already listed file means success with nothing written.
  if (listed == init) return {true, Tr("Tavelune is in xscreensaver's list already (%1).").arg(init_path)};
  if (const std::string failure = tavelune::WriteWholeFile(QFile::encodeName(init_path).toStdString(), *listed);
      !failure.empty()) {
    return {false, Tr("%1 cannot be written: %2").arg(init_path, QString::fromLocal8Bit(failure.c_str()))};
  }
  return {true, Tr("Tavelune is now in xscreensaver's list (%1): choose it in xscreensaver-settings.").arg(init_path)};
}

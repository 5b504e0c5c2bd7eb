/*
 * Checks WithTaveluneListed against whole expected files, byte for byte, and against
 * xscreensaver's reading of files written by hand. IsTaveluneEntry is checked on its own, and
 * AddTaveluneToScreensavers on real files in a temporary folder. Each successful result is passed
 * to WithTaveluneListed a second time and must come back unchanged, so tavelune is never added
 * twice.
 */
#include "screensaver/screensaver_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "screensaver/init_file.h"

namespace {

// What xscreensaver's settings write, in short: comments, other settings, a list whose
// entries are \n-separated and continued by backslashes, one of them disabled.
constexpr char kUserFile[] =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "selected:\t1\n"
    "programs:\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n"
    "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\n"
    "\n"
    "pointerHysteresis:\t10\n";

// Keys begin with *, as app-defaults files write them, and the last entry is a disabled GL one;
// this list is used where the user's file has none.
constexpr char kSystemFile[] =
    "! app-defaults\n"
    "*timeout:\t0:10:00\n"
    "*programs:\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\n"
    "\n"
    "*pointerHysteresis:\t10\n";

// A std::string, so that the expected texts can be built with +.
const std::string kEntry = kScreensaverEntry;

// Every case against the whole file expected: tavelune added once, after the last entry,
// everything else byte for byte.
TEST(ScreensaverList, TaveluneJoinsTheEndOfTheListOnceAndNothingElseChanges) {
  const std::string user = kUserFile;
  // An absent init stands for no file, an absent want for a refusal.
  const struct {
    const char* what;
    std::optional<std::string> init;
    std::string system;
    std::optional<std::string> want;
  } cases[] = {
      {"the user's file", user, kSystemFile,
       "# XScreenSaver Preferences File\ntimeout:\t0:10:00\nselected:\t1\n"
       "programs:\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
       "-\t\t\t\tnoseguy --root\t\t\t\t    \\n\\\n  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n" +
           kEntry + "\n\npointerHysteresis:\t10\n"},
      {"no user's file: the system's list", std::nullopt, kSystemFile,
       "programs:\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
       "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\\\n" + kEntry + "\n"},
      {"a file without a list takes the system's", "timeout:\t0:10:00", kSystemFile,
       "timeout:\t0:10:00\nprograms:\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
       "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\\\n" + kEntry + "\n"},
      {"the last line without its newline", "programs: maze --root \\n", "", "programs: maze --root \\n\\\n" + kEntry + "\n"},
      {"an entry without \\n", "programs: maze --root\n", "", "programs: maze --root\\n\\\n" + kEntry + "\n"},
      {"an empty list", "programs:\n", "", "programs:\t\\\n" + kEntry + "\n"},
      {"listed already", "programs: \\\n  tavelune --root \\n\n", "", "programs: \\\n  tavelune --root \\n\n"},
      {"listed, disabled, by path and name", "programs: - \"Tavelune\" /usr/bin/tavelune --root --watch 3\n", "",
       "programs: - \"Tavelune\" /usr/bin/tavelune --root --watch 3\n"},
      {"no list anywhere", std::nullopt, "*timeout: 0:10:00\n", std::nullopt},
  };
  for (const auto& c : cases) {
    // No refusal pointer is passed, so the default nullptr is what these cases exercise.
    const std::optional<std::string> got = WithTaveluneListed(c.init, c.system);
    EXPECT_EQ(got, c.want) << c.what;
    if (got) {
      // Fed back in, the result must come out unchanged, since IsTaveluneEntry now finds the added
      // entry.
      EXPECT_EQ(WithTaveluneListed(got, c.system), got) << c.what << ": added twice";
    }
  }
}

// Files as people leave them, each read back by xscreensaver's own rules: tavelune last in the
// list it reads and every other setting as it was, or the file refused and left alone.
TEST(ScreensaverList, WhatIsWrittenIsReadByXscreensaverWithTaveluneLast) {
  using screensaver_file::EntriesOf;
  using screensaver_file::ProgramsOf;
  using screensaver_file::SettingsOf;
  const struct {
    const char* what;
    std::string init;
    std::vector<std::string> want;  // the list xscreensaver reads; empty where refused
  } cases[] = {
      {"the second of two lists holds", "programs: maze\nselected: 0\nprograms: qix \\n\\\n  pyro\n",
       {"qix", "pyro", "tavelune --root"}},
      {"a name in another case", "PROGRAMS: maze \\n\n", {"maze", "tavelune --root"}},
      {"a continuation at the very end, without a newline", "programs: maze \\n\\", {"maze", "tavelune --root"}},
      {"an entry continued within itself", "programs: maze \\\n  --root \\n\\\n  qix\n",
       {"maze   --root", "qix", "tavelune --root"}},
      {"no list, and a last line that a backslash continues", "timeout: 0:10:00 \\\n",
       {"maze --root", "- GL: \t\t\t\tsquirtorus --root", "tavelune --root"}},
      {"CR LF lines", "programs:\t\\\r\n  maze \\n\\\r\n  qix\r\n", {}},
      {"a backslash and a space", "programs: maze \\n\\ \n  qix \\n\n", {}},
      {"*programs, which xscreensaver does not read", "*programs: maze\n", {}},
      {"a blank before the colon", "programs\t: maze\n", {}},
      {"a class before the name", "XScreenSaver.programs: maze\n", {}},
  };
  for (const auto& c : cases) {
    std::string refusal;
    // kSystemFile supplies the list where a case's file has none: maze, then the disabled
    // squirtorus, then tavelune.
    const std::optional<std::string> got = WithTaveluneListed(c.init, kSystemFile, &refusal);
    if (c.want.empty()) {
      EXPECT_FALSE(got) << c.what;
      // A refusal always comes with a reason.
      EXPECT_FALSE(refusal.empty()) << c.what;
      continue;
    }
    ASSERT_TRUE(got) << c.what << ": " << refusal;
    const auto settings = SettingsOf(*got);
    ASSERT_NE(ProgramsOf(settings), nullptr) << c.what;
    // Entries as EntriesOf reads them: a continuation inside an entry joins its lines with their
    // blanks, as "maze   --root" shows.
    EXPECT_EQ(EntriesOf(ProgramsOf(settings)->value), c.want) << c.what << "\n" << *got;
    const bool had_list = ProgramsOf(SettingsOf(c.init)) != nullptr;
    // No setting is lost, merged or split: the count is the same where the file had a list, and
    // one more, the copied list, where it had none.
    EXPECT_EQ(SettingsOf(*got).size(), SettingsOf(c.init).size() + (had_list ? 0 : 1)) << c.what;
    EXPECT_EQ(WithTaveluneListed(got, kSystemFile), got) << c.what << ": added twice";
  }
}

TEST(ScreensaverList, OnlyTavelunesCommandIsTavelunesEntry) {
  // Accepted: a plain entry, a disabled one with a visual, one under a quoted name, and one by
  // path.
  for (const char* entry : {"tavelune --root", "  -  GL: tavelune --root", "\"Tavelune\" tavelune", "/opt/x/tavelune"}) {
    EXPECT_TRUE(IsTaveluneEntry(entry)) << entry;
  }
  // Rejected: a longer name, tavelune as an argument, tavelune only as the quoted name, and an
  // empty entry.
  for (const char* entry : {"maze --root", "tavelune2 --root", "maze --text tavelune", "\"tavelune\" maze", ""}) {
    EXPECT_FALSE(IsTaveluneEntry(entry)) << entry;
  }
}

// The file as the user has it: written whole, through a link, refused where read-only.
TEST(ScreensaverList, TheInitFileIsReplacedWholeOrLeftAsItWas) {
  QTemporaryDir dir;
  const QString system = dir.filePath("XScreenSaver"), target = dir.filePath("real"), link = dir.filePath(".xscreensaver");
  // ASSERT_TRUE inside a lambda returns only from the lambda, so a failed open fails the test
  // without stopping it.
  auto write = [](const QString& path, const std::string& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  };
  auto read = [](const QString& path) {
    QFile f(path);
    // A missing file reads as "(none)", which no expected text equals.
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
  };
  write(system, kSystemFile);
  write(target, kUserFile);
  // The init path is a link to real: afterwards it must still be a link, and real must hold the
  // new text.
  ASSERT_TRUE(QFile::link(target, link));
  EXPECT_TRUE(AddTaveluneToScreensavers(link, system).ok);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(read(target), *WithTaveluneListed(std::string(kUserFile), kSystemFile));
  // A second run finds tavelune listed and reports it as there already.
  const ScreensaverListing again = AddTaveluneToScreensavers(link, system);
  EXPECT_TRUE(again.ok);
  EXPECT_TRUE(again.message.contains("already")) << again.message.toStdString();

  const QString fresh = dir.filePath("fresh");
  // A file that does not exist yet gets the system's list with tavelune.
  EXPECT_TRUE(AddTaveluneToScreensavers(fresh, system).ok);
  EXPECT_EQ(read(fresh), *WithTaveluneListed(std::nullopt, kSystemFile));

  const QString locked = dir.filePath("locked");
  write(locked, kUserFile);
  // Only the owner's read bit is left: the call must refuse, and the bytes must stay as they were.
  QFile::setPermissions(locked, QFileDevice::ReadOwner);
  const ScreensaverListing refused = AddTaveluneToScreensavers(locked, system);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(read(locked), kUserFile);
  // With neither a user's file nor a system file, the call is refused and no file is created.
  EXPECT_FALSE(AddTaveluneToScreensavers(dir.filePath("none"), dir.filePath("no-system")).ok);
  EXPECT_FALSE(QFile::exists(dir.filePath("none")));
}

}  // namespace

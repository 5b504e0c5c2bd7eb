/*
 * Tests the text list and its file store. The list tests check that Parse followed by Text gives
 * the input back byte for byte. They also cover how entries are added, inserted, removed, trimmed,
 * merged and retitled, and that damaged lines survive each edit. The store tests cover folder
 * making and the kept previous version. They also check refusals when there is no lock, no usable
 * folder or no data folder, and that forked processes changing one file at once lose no entry.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "figure/figure_code.h"
#include "keeping/figure_list.h"
#include "keeping/figure_store.h"
#include "keeping/test_files.h"

namespace tavelune {
namespace {

std::string CodeOf(std::uint64_t state) { return CodedFigure{state, {}}.Code(); }

using testing::Folder;
using testing::Slurp;

TEST(FigureList, KeepsEveryLineItDoesNotUnderstandAndChangesOnlyEntries) {
  const std::string a = CodeOf(1), b = CodeOf(2), c = CodeOf(3);
  const std::string text = "# my favourites\n" + a + " 2026-12-01 The first one\n\n" + "NOTACODE 2026-12-02\n" +
                           b.substr(0, 6) + "-" + b.substr(6, 6) + "-" + b.substr(12) + "  2026-12-03\n" + c +
                           " yesterday\n";
  FigureList list = FigureList::Parse(text);
  EXPECT_EQ(list.Text(), text) << "read and written back, every byte as it was";
  ASSERT_EQ(list.Entries().size(), 2u);
  EXPECT_EQ(list.Entries()[0].title, "The first one");
  EXPECT_EQ(list.Entries()[1].code, b) << "a code as people type it";
  EXPECT_EQ(list.DamagedLines(), (std::vector<int>{4, 6}));
  EXPECT_FALSE(list.Add({a, "2026-12-09", ""})) << "listed already";
  // c's own line is damaged rather than an entry, so c is not yet listed and Add appends it.
  EXPECT_TRUE(list.Add({c, "2026-12-09", ""}));
  EXPECT_TRUE(list.Remove(a));
  EXPECT_FALSE(list.Remove(a));
  EXPECT_EQ(list.Text(), "# my favourites\n\nNOTACODE 2026-12-02\n" + b.substr(0, 6) + "-" + b.substr(6, 6) + "-" +
                             b.substr(12) + "  2026-12-03\n" + c + " yesterday\n" + c + " 2026-12-09\n");
  // The entries are now b and c, so place 1 puts a between them.
  EXPECT_TRUE(list.Insert({a, "2026-12-10", ""}, 1)) << "back as the second entry, as Undo puts it";
  EXPECT_EQ(list.Entries()[1].code, a);
  EXPECT_FALSE(list.Insert({a, "2026-12-10", ""}, 0)) << "listed already";
  EXPECT_TRUE(list.Remove(a));
  // With entries b and c, keeping the last one drops b.
  list.KeepLast(1);
  EXPECT_EQ(list.Entries().size(), 1u);
  EXPECT_EQ(list.Entries()[0].code, c);
  EXPECT_EQ(list.DamagedLines().size(), 2u) << "what is no entry stays";
}

// A list merged from another program's file, retitled, and kept as the figures shown lately.
TEST(FigureList, MergesRetitlesAndKeepsTheNewest) {
  const std::string a = CodeOf(1), b = CodeOf(2), c = CodeOf(3);
  const std::string typed_b = b.substr(0, 6) + "-" + b.substr(6, 6) + "-" + b.substr(12);
  struct Case {
    const char* what;
    std::string before;
    std::function<void(FigureList&)> change;
    std::string after;
  } cases[] = {
      {"the other's new entries at the end, as entries are written; its comments left out",
       a + " 2026-12-01 Mine\n",
       [&](FigureList& list) {
         // Since a is listed, only b is added; its line is rebuilt from the entry, with the code
         // in Code() form and the title trimmed to "Blue", and the comment and blank are not
         // carried over.
         const FigureList::Merged merged = list.Merge(FigureList::Parse(
             "# theirs\n" + a + " 2026-11-01 Theirs\n" + typed_b + "   2026-11-02 Blue  \n\nDAMAGED 2026-11-03\n"));
         EXPECT_EQ(merged.added, 1);
         EXPECT_EQ(merged.damaged, 1);
       },
       a + " 2026-12-01 Mine\n" + b + " 2026-11-02 Blue\nDAMAGED 2026-11-03\n"},
      {"a damaged line merged twice is kept once, and counted each time",
       "DAMAGED 2026-11-03\n",
       [&](FigureList& list) { EXPECT_EQ(list.Merge(FigureList::Parse("DAMAGED 2026-11-03\n")).damaged, 1); },
       "DAMAGED 2026-11-03\n"},
      {"a title on one line, without blanks at its ends",
       "# mine\n" + typed_b + " 2026-12-01 Old\n",
       [&](FigureList& list) {
         EXPECT_TRUE(list.Retitle(b, "  Two\nlines\r "));
         EXPECT_FALSE(list.Retitle(b, "Two lines")) << "unchanged";
         EXPECT_FALSE(list.Retitle(c, "not listed"));
       },
       "# mine\n" + b + " 2026-12-01 Two lines\n"},
      {"no title at all", a + " 2026-12-01 Old\n",
       [&](FigureList& list) { EXPECT_TRUE(list.Retitle(a, " ")); }, a + " 2026-12-01\n"},
      {"the newest once, at the end, of the last two", a + " 2026-12-01\n" + b + " 2026-12-01\n" + c + " 2026-12-01\n",
       [&](FigureList& list) { list.Newest({a, "2026-12-02", ""}, 2); },
       c + " 2026-12-01\n" + a + " 2026-12-02\n"},
  };
  // Each case parses `before`, runs `change`, which may check return values itself, and compares
  // the text written back.
  for (const Case& test : cases) {
    FigureList list = FigureList::Parse(test.before);
    test.change(list);
    EXPECT_EQ(list.Text(), test.after) << test.what;
  }
}

// Writes go whole or not at all: the version before is kept beside the file, a lock that
// cannot be taken and a folder that cannot be written say so and change nothing.
TEST(FigureStore, ReplacesTheFileWholeOrLeavesItAsItWas) {
  Folder folder;
  const std::string path = folder.path + "/deeper/favourites.txt";
  // The folder "deeper" does not exist yet, so the first Change has to make it.
  FigureStore store(path);
  EXPECT_TRUE(store.Read().error.empty());
  EXPECT_TRUE(store.Read().list.Entries().empty()) << "no file yet is an empty list";
  auto add = [](const std::string& code) { return [code](FigureList& list) { return list.Add({code, "2026-12-12", ""}); }; };
  ASSERT_TRUE(store.Change(add(CodeOf(1))).error.empty());
  ASSERT_TRUE(store.Change(add(CodeOf(2))).error.empty());
  EXPECT_EQ(Slurp(path), CodeOf(1) + " 2026-12-12\n" + CodeOf(2) + " 2026-12-12\n");
  // The kept version is the file as it stood before the second change.
  EXPECT_EQ(Slurp(path + "~"), CodeOf(1) + " 2026-12-12\n");

  const std::string before = Slurp(path);
  // The lock function always fails with ENOLCK, and the error must contain that errno's strerror
  // text.
  FigureStore unlocked(path, FigureStore::Flush::kToDisk, [](int, int) {
    errno = ENOLCK;
    return -1;
  });
  const FigureStore::Outcome refused = unlocked.Change(add(CodeOf(3)));
  EXPECT_NE(refused.error.find("Cannot lock " + path + ": No locks available"), std::string::npos) << refused.error;
  EXPECT_EQ(refused.list.Entries().size(), 2u) << "the list as it was, for the run";
  EXPECT_EQ(Slurp(path), before) << "no change without the lock";

  FigureStore nowhere("");  // no data folder: neither XDG_DATA_HOME nor HOME
  EXPECT_EQ(nowhere.Change(add(CodeOf(4))).error, FigureStore::kNoDataFolder);

  std::ofstream(folder.path + "/file") << "a file, not a folder";
  // This path runs through a regular file, so making its folders fails with ENOTDIR.
  FigureStore unwritable(folder.path + "/file/favourites.txt");
  const FigureStore::Outcome outcome = unwritable.Change(add(CodeOf(5)));
  EXPECT_NE(outcome.error.find("Not a directory"), std::string::npos) << outcome.error;
}

TEST(FigureStore, WritersInManyProcessesAtOnceLoseNothing) {
  Folder folder;
  const std::string path = folder.path + "/favourites.txt";
  constexpr int kWriters = 4, kEach = 25;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    if (child == 0) {
      FigureStore store(path);
      for (int i = 0; i < kEach; ++i) {
        // Codes w*1000+i+1 never repeat across writers: writer 0 uses 1 to 25, and writer 1 uses
        // 1001 to 1025.
        const std::string code = CodeOf(std::uint64_t(w) * 1000 + std::uint64_t(i) + 1);
        // std::_Exit ends the child without running exit handlers; status 1 marks a failed change.
        if (!store.Change([&](FigureList& list) { return list.Add({code, "2026-12-12", ""}); }).error.empty()) std::_Exit(1);
      }
      std::_Exit(0);
    }
    writers.push_back(child);
  }
  for (const pid_t writer : writers) {
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // With 4 writers of 25 entries each, the count is 100 only if no read-modify-write overwrote
  // another writer's entry.
  EXPECT_EQ(FigureStore(path).Read().list.Entries().size(), std::size_t(kWriters * kEach));
}

}  // namespace
}  // namespace tavelune

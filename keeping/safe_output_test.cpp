/*
 * Tests SafeOutput from outside, each time in a fresh temporary Folder. A table of cases goes
 * through WriteWholeFile and checks both the reason and what is left. A pipe, an abandoned or
 * killed writer, and keep_previous_as each get a test of their own. Folder::Names lists hidden
 * names too, so an expected list holding only the user's names shows that no new file was left
 * behind.
 */
#include "keeping/safe_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "keeping/test_files.h"

namespace tavelune {
namespace {

using testing::Folder;
using testing::Slurp;

// Sets the mode afterwards with chmod, so the mode is exact whatever the umask.
void Put(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

// Uses lstat, so a link reports itself rather than its target; the link checks rely on that.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_mode;
}

// Makes every flush fail with EIO, whose system sentence is the "Input/output error" that the case
// expects.
int FailingSync(int) {
  errno = EIO;
  return -1;
}

// Each case sets up the folder, writes "new" at the path through the module, and checks
// what the user finds afterwards.
struct Case {
  const char* name;
  void (*set_up)(const Folder&);
  const char* path;        // in the folder, or absolute
  const char* failure;     // the reason expected, or nothing for a success
  void (*check)(const Folder&);
  int (*sync)(int) = ::fsync;
};

const Case kCases[] = {
    {"a new file", [](const Folder&) {}, "kept.txt", nullptr,
     [](const Folder& f) {
       EXPECT_EQ(Slurp(f / "kept.txt"), "new");
       EXPECT_EQ(f.Names(), std::vector<std::string>{"kept.txt"});
     }},
    {"a 0640 file keeps its mode", [](const Folder& f) { Put(f / "kept.txt", "old", 0640); }, "kept.txt", nullptr,
     [](const Folder& f) {
       EXPECT_EQ(Slurp(f / "kept.txt"), "new");
       // The mask drops the file-type bits, leaving the permission and special bits.
       EXPECT_EQ(ModeOf(f / "kept.txt") & 07777, 0640u);
     }},
    {"a link: its target written, the link kept",
     [](const Folder& f) {
       ::mkdir((f / "synced").c_str(), 0700);
       Put(f / "synced/kept.txt", "old", 0604);
       (void)!::symlink("synced/kept.txt", (f / "kept.txt").c_str());
     },
     "kept.txt", nullptr,
     [](const Folder& f) {
       EXPECT_TRUE(S_ISLNK(ModeOf(f / "kept.txt")));
       EXPECT_EQ(Slurp(f / "synced/kept.txt"), "new");
       EXPECT_EQ(ModeOf(f / "synced/kept.txt") & 07777, 0604u);
     }},
    {"a loop of links is refused",
     [](const Folder& f) {
       (void)!::symlink("lb", (f / "la").c_str());
       (void)!::symlink("la", (f / "lb").c_str());
     },
     "la", "Too many levels of symbolic links",
     [](const Folder& f) {
       EXPECT_TRUE(S_ISLNK(ModeOf(f / "la")));
       // Both links stay as they were, and no new file sits beside them.
       EXPECT_EQ(f.Names(), (std::vector<std::string>{"la", "lb"}));
     }},
    {"a read-only file is refused, even for root", [](const Folder& f) { Put(f / "kept.txt", "old", 0444); },
     "kept.txt", "Permission denied",
     [](const Folder& f) {
       EXPECT_EQ(Slurp(f / "kept.txt"), "old");
       EXPECT_EQ(f.Names(), std::vector<std::string>{"kept.txt"});
     }},
    {"a disk that cannot flush keeps the old file", [](const Folder& f) { Put(f / "kept.txt", "old"); }, "kept.txt",
     "Input/output error",
     [](const Folder& f) {
       EXPECT_EQ(Slurp(f / "kept.txt"), "old");
       EXPECT_EQ(f.Names(), std::vector<std::string>{"kept.txt"});
     },
     FailingSync},
    {"a full device", [](const Folder&) {}, "/dev/full", "No space left on device", [](const Folder&) {}},
    {"a folder that is not there", [](const Folder&) {}, "gone/kept.txt", "No such file or directory",
     [](const Folder& f) { EXPECT_TRUE(f.Names().empty()); }},
};

TEST(SafeOutput, WritesWholeOrLeavesEverythingAsItWas) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    c.set_up(folder);
    SafeOutput::Options options;
    options.sync = c.sync;
    // An absolute path is used as given; any other path is joined under the case's folder.
    const std::string path = c.path[0] == '/' ? c.path : folder / c.path;
    const std::string failure = WriteWholeFile(path, "new", options);
    EXPECT_EQ(failure, c.failure ? c.failure : "");
    c.check(folder);
  }
}

TEST(SafeOutput, WritesAPipeInPlaceAndGivesUpOnOneWithNoReaderWhenAsked) {
  Folder folder;
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  // The reader opens the pipe on its own thread, so the write below has a reader to meet.
  std::thread reader([&] { read = Slurp(fifo); });
  EXPECT_EQ(WriteWholeFile(fifo, "new"), "");
  reader.join();
  EXPECT_EQ(read, "new");
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo))) << "a pipe stays a pipe";

  int asked = 0;
  SafeOutput::Options options;
  // Answers yes twice and no on the third question.
  options.still_wanted = [&asked] { return ++asked < 3; };
  // There is no reader this time, so giving up reports ECANCELED in the system's words.
  EXPECT_EQ(WriteWholeFile(fifo, "new", options), "Operation canceled");
  EXPECT_EQ(asked, 3) << "no reader: it asks, and stops once the answer is no";
}

TEST(SafeOutput, AnAbandonedOrInterruptedWriteLeavesNothing) {
  Folder folder;
  Put(folder / "kept.txt", "old");
  {
    SafeOutput output;
    ASSERT_TRUE(output.Open(folder / "kept.txt"));
    ASSERT_TRUE(output.Write("half"));
  }
  EXPECT_EQ(Slurp(folder / "kept.txt"), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.txt"});

  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    const pid_t child = ::fork();
    if (child == 0) {
      // SIGTERM runs this handler, which removes the new file and exits with 1; SIGKILL cannot be
      // caught, so for it no handler runs.
      std::signal(SIGTERM, [](int) {
        RemoveUnfinishedOutputs();
        _exit(1);
      });
      SafeOutput output;
      if (!output.Open(folder / "kept.txt") || !output.Write("half")) _exit(2);
      ::raise(signal);
      // Reached only if raise returned, and the status check below does not accept 3.
      _exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by the signal, or exit status 1 from the handler, both pass; status 2 or 3 fails.
    EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 1);
    EXPECT_EQ(Slurp(folder / "kept.txt"), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.txt"});
  }
}

TEST(SafeOutput, KeepsTheVersionBeforeWhereAsked) {
  Folder folder;
  Put(folder / "list.txt", "old", 0600);
  SafeOutput::Options options;
  options.keep_previous_as = folder / "list.txt~";
  EXPECT_EQ(WriteWholeFile(folder / "list.txt", "new", options), "");
  EXPECT_EQ(Slurp(folder / "list.txt"), "new");
  // The kept name holds the old bytes after the new ones took the path.
  EXPECT_EQ(Slurp(folder / "list.txt~"), "old");
}

}  // namespace
}  // namespace tavelune

#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace tavelune {

// Waits until the disk holds what was written to `fd`; 0, or -1 with errno.
int SyncToDisk(int fd);

// The one way a file the user keeps is written (a PNG, a video, a list, a setting). Paths are
// UTF-8 on Windows, where a file is replaced the same way and there are no pipes nor links.
// - "-" is standard output, written in place;
// - a pipe, a device or a terminal is written in place, never replaced nor removed; a pipe
//   with no reader yet is waited for while `still_wanted` says so, never blocking for ever;
// - a symbolic link leads to the file written, and the link stays; a loop of links is
//   refused in the system's words;
// - a regular file, or none yet, is written whole or not at all: a new file in the same
//   folder, flushed to the disk, renamed into place with the old one's permissions. On any
//   failure, an abandon or an interruption the old file stays as it was and no other is left.
//   A read-only file is refused, even for root: read-only is the user's word.
// Every failure is a sentence in the system's words, Reason(); the caller says whose file.
class SafeOutput {
 public:
  struct Options {
    // Whether Commit() waits until the disk holds the file. A list the program keeps for
    // convenience need not hold up the window for it: its rename still keeps it whole.
    bool flush_to_disk = true;
    // Permissions of a file that did not exist, before the umask.
    mode_t new_file_mode = 0666;
    // Where not empty, the version before is kept under this name, a second name of the old file.
    std::string keep_previous_as;
    // Asked while a pipe has no reader; false gives up. Nothing waits as long as it takes.
    std::function<bool()> still_wanted;
    // How the new file is flushed to the disk: a seam for tests of a failing disk.
    int (*sync)(int fd) = SyncToDisk;
  };

  SafeOutput() = default;
  ~SafeOutput() { Abandon(); }
  SafeOutput(const SafeOutput&) = delete;
  SafeOutput& operator=(const SafeOutput&) = delete;

  // Opens the output; false, with Reason(), where it cannot.
  bool Open(const std::string& path, const Options& options);
  bool Open(const std::string& path) { return Open(path, Options{}); }
  int Descriptor() const { return fd_; }
  // A new regular file: it can seek back, and be read again at ReadablePath().
  bool Replaces() const { return replacing_; }
  const std::string& ReadablePath() const { return readable_; }

  // Every byte, or false with Reason().
  bool Write(const void* bytes, std::size_t count);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // The new file in the old one's place, or what was written in place flushed; false, with
  // Reason(), where it could not be, the old file then as it was.
  bool Commit();
  // Nothing written takes effect; a new file is removed. Done by the destructor too.
  void Abandon();

  const std::string& Reason() const { return reason_; }

 private:
  bool OpenInPlace(const std::string& target, bool is_pipe);
  bool OpenReplacement(const std::string& target, const struct stat* old);
  bool Fail(int error);

  Options options_;
  std::string target_;
  std::string temporary_;  // a named new file, where the folder cannot hold an unnamed one
  std::string readable_;
  std::string reason_;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool replacing_ = false;
};

// The folder that holds `path`: "." for a bare name.
std::string FolderOf(const std::string& path);

// `bytes` written through a SafeOutput; empty, or the reason it could not be.
std::string WriteWholeFile(const std::string& path, std::string_view bytes,
                           const SafeOutput::Options& options = SafeOutput::Options{});

// Removes the new files not yet renamed into place. Safe to call from a signal handler,
// which ends the program right after it.
void RemoveUnfinishedOutputs();

}  // namespace tavelune

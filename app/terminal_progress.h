#pragma once

#include <chrono>
#include <cstdio>

// A one-line progress bar with the share done and the time left, redrawn in place on a
// terminal; nothing at all where the stream is not one (a file, a pipe).
class TerminalProgress {
 public:
  explicit TerminalProgress(std::FILE* stream = stderr);
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void Show(long done, long total);
  // The line taken away again, so that what is said next stands alone.
  void End();

 private:
  std::FILE* stream_;
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point drawn_{};
};

/*
 * Draws a progress bar in place on a stream that is a terminal, and erases it at End or on
 * destruction.
 */
#include "app/terminal_progress.h"

#include <cmath>
#include <string>
#include <unistd.h>

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

}  // namespace

// Whether the stream is a terminal is decided once, here.
TerminalProgress::TerminalProgress(std::FILE* stream) : stream_(stream), terminal_(::isatty(fileno(stream)) == 1) {}

TerminalProgress::~TerminalProgress() { End(); }

void TerminalProgress::Show(long done, long total) {
  if (!terminal_ || total <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  // Redraws are at most 100 ms apart, but the last one is always drawn so 100 % shows.
  if (done < total && now - drawn_ < kRedrawEvery) return;
  drawn_ = now;
  const double share = double(done) / double(total);
  const int filled = static_cast<int>(share * kBarWidth);
  const double elapsed = std::chrono::duration<double>(now - began_).count();
  // Estimates the total time as elapsed / share: 10 s at 25 % gives 40 − 10 = 30 s left.
  const long left = done > 0 ? std::lround(elapsed / share - elapsed) : 0;
  const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '-');
  std::fprintf(stream_, "\r[%s] %3d %%  %ld:%02ld left ", bar.c_str(), static_cast<int>(share * 100), left / 60,
               left % 60);
  std::fflush(stream_);
  shown_ = true;
}

void TerminalProgress::End() {
  if (!shown_) return;
  // A carriage return, then an escape sequence that clears to the end of the line.
  std::fprintf(stream_, "\r\033[K");
  std::fflush(stream_);
  shown_ = false;
}

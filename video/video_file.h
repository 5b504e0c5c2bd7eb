#pragma once

#include <functional>
#include <string>

#include "figure/figure_code.h"
#include "video/video_format.h"

namespace tavelune {

// A figure's unfolding, kept as a video: what to paint, and how.
struct VideoRequest {
  static constexpr double kDefaultScale = 2.16;  // 1080 × 1080
  static constexpr double kDefaultWatchSeconds = 5;
  static constexpr double kDefaultHoldSeconds = 2;
  static constexpr int kDefaultFps = 30;

  CodedFigure figure;
  const VideoFormat* format = nullptr;
  double scale = kDefaultScale;
  double watch_seconds = kDefaultWatchSeconds;
  double hold_seconds = kDefaultHoldSeconds;
  int fps = kDefaultFps;
};

// The side of the request's frames in pixels: the figure's at its scale, one more where the
// format needs an even side.
int VideoSide(const VideoRequest& request);
// The side of the figure at the request's scale, before the format has its say.
int FigureSide(double scale);

struct VideoOutcome {
  enum Result { kWritten, kCancelled, kFailed };
  Result result = kWritten;
  std::string message;  // why it failed, in a sentence
};

// After each frame: how many are done of how many; false cancels.
using VideoProgress = std::function<bool(long done, long total)>;

// Writes the video at `path`, "-" being standard output, and nothing else:
// - a regular file, or none yet: written whole or not at all, through a temporary file in the
//   same folder renamed into place once it is complete; on a failure or a cancel the old file
//   stays as it was, and no other is left;
// - a pipe or a device (or standard output): written in place, front to back, in a format that
//   streams (MP4 then in fragments);
// - a symbolic link: its target is written, and the link kept.
VideoOutcome WriteVideo(const VideoRequest& request, const std::string& path, const VideoProgress& progress);

}  // namespace tavelune

#pragma once

namespace tavelune {

// The show's pace as every front end offers it: how long a watched figure may take to
// unfold, how long the slideshow may wait after each figure, and what a user who turns
// either on without saying how long gets.
struct ShowPace {
  static constexpr double kLeastWatchSeconds = 0.5;
  static constexpr double kMostWatchSeconds = 600;
  static constexpr double kWatchSeconds = 5;
  static constexpr double kLeastSlideshowSeconds = 1;
  static constexpr double kMostSlideshowSeconds = 86400;
  static constexpr double kSlideshowSeconds = 10;
  // A screensaver's figures unfold, and rest a while once whole.
  static constexpr double kScreensaverWatchSeconds = 10;
  static constexpr double kScreensaverPauseSeconds = 5;
};

}  // namespace tavelune

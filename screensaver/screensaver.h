#pragma once

#include <optional>
#include <vector>

#include "figure/figure_code.h"
#include "figure/show_pace.h"

// The screensaver, from its start to its end, in the X window `window` of another program
// (the screensaver daemon's, its settings' preview, or the root window): figure after
// figure, each unfolding over `watch` seconds and then shown for `pause`. Needs the
// application object. Returns the exit status: 0 when it is ended (the window or the
// display goes away), 2 where there is no such window.
// With `show_codes`, each figure's code in a corner.
// With `playlist`, its figures in a shuffled order instead of new ones.
int RunScreensaver(unsigned long window, double watch, double pause, bool show_codes,
                   std::optional<tavelune::CodedFigure> first, std::vector<tavelune::CodedFigure> playlist = {});

inline constexpr double kScreensaverWatchSeconds = tavelune::ShowPace::kScreensaverWatchSeconds;
inline constexpr double kScreensaverPauseSeconds = tavelune::ShowPace::kScreensaverPauseSeconds;

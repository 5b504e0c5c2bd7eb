#include "video/video_schedule.h"

#include <algorithm>
#include <cmath>

namespace tavelune {

VideoSchedule::VideoSchedule(long steps, int fps, double watch_seconds, double hold_seconds)
    : steps_(steps),
      fps_(fps),
      unfolding_(std::max(1L, std::lround(fps * watch_seconds))),
      frames_(unfolding_ + std::max(1L, std::lround(fps * hold_seconds))) {}

long VideoSchedule::StepsAt(long frame) const {
  // In whole numbers, exact: frames times steps stays far inside 64 bits.
  return static_cast<long>(std::min<long long>(steps_, std::max(0LL, static_cast<long long>(frame)) * steps_ / unfolding_));
}

}  // namespace tavelune

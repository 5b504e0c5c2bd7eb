/*
 * Gives the player steady time in seconds and turns a delay in seconds into a Windows timer,
 * rounded up to whole milliseconds.
 */
#include "windows/show_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

double SteadySeconds() {
  using namespace std::chrono;
  // Set on the first call, so the first reading is 0.
  static const steady_clock::time_point started = steady_clock::now();
  return duration<double>(steady_clock::now() - started).count();
}

void SetDueTimer(HWND window, UINT_PTR timer, double seconds) {
  if (!std::isfinite(seconds)) {
    KillTimer(window, timer);
    return;
  }
  // For example, 0.0123 seconds becomes 12.3 ms and then 13 ms. Negative or tiny delays rise to
  // USER_TIMER_MINIMUM.
  SetTimer(window, timer, UINT(std::clamp(std::ceil(seconds * 1000), double(USER_TIMER_MINIMUM), 1e9)), nullptr);
}

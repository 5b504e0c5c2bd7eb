#include "runtime/clock.h"

#include <ctime>

namespace tavelune {
namespace {

// The local time of `seconds`, as each system's thread-safe call gives it.
bool LocalTime(std::time_t seconds, tm& local) {
#ifdef _WIN32
  return localtime_s(&local, &seconds) == 0;
#else
  return localtime_r(&seconds, &local) != nullptr;
#endif
}

}  // namespace

std::optional<float> SystemClock::SecondsSinceMidnight() {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  tm local{};
  if (!LocalTime(now.tv_sec, local)) return std::nullopt;
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                         static_cast<double>(now.tv_nsec) * 1e-9;
  return static_cast<float>(seconds);
}

}  // namespace tavelune

/*
 * Hands out one process-wide clock and random source, reseeds that source from the time of day,
 * and reports setting problems, the CPU path's before the threads'.
 */
#include "runtime/runtime.h"

#include "runtime/cpu_path.h"
#include "runtime/worker_pool.h"

namespace tavelune {

Runtime ProcessRuntime() {
  // Function-local statics are built on the first call, so every Runtime returned refers to the
  // same pair.
  static SystemClock clock;
  static Pcg32Source random;
  return {clock, random};
}

Status ReseedFromClock(Runtime runtime) {
  const auto now = runtime.clock.SecondsSinceMidnight();
  if (!now) return Status::kFailed;
  return runtime.random.Reseed(*now);
}

std::string EnvironmentProblem() {
  std::string problem = CpuPathSettingProblem();
  return problem.empty() ? ThreadSettingProblem() : problem;
}

}  // namespace tavelune

/*
 * Names the processor paths and checks which ones this processor runs. It reads TAVELUNE_CPU once
 * to force a path, and CpuPathSettingProblem says in a sentence why the setting cannot be
 * followed.
 */
#include "runtime/cpu_path.h"

#include <cstdlib>
#include <string>

namespace tavelune {
namespace {

const char* Wanted() {
#if defined(__EMSCRIPTEN__)
  return nullptr;  // a page has no environment, and WebAssembly the one path
#else
  const char* wanted = std::getenv("TAVELUNE_CPU");
  // An empty value counts as unset.
  return wanted == nullptr || *wanted == '\0' ? nullptr : wanted;
#endif
}

// The path asked for, where this processor runs it.
std::optional<CpuPath> Forced() {
  const char* wanted = Wanted();
  const std::optional<CpuPath> path = wanted ? CpuPathNamed(wanted) : std::nullopt;
  // A path this processor cannot run gives none, not the baseline.
  return path && CpuRuns(*path) ? path : std::nullopt;
}

}  // namespace

std::string_view NameOf(CpuPath path) {
  switch (path) {
    case CpuPath::kAvx2: return "avx2";
    case CpuPath::kAvx512: return "avx512";
    case CpuPath::kBaseline: break;
  }
  return "baseline";
}

std::optional<CpuPath> CpuPathNamed(std::string_view name) {
  for (const CpuPath p : kCpuPaths) {
    if (NameOf(p) == name) return p;
  }
  return std::nullopt;
}

bool CpuRuns(CpuPath path) {
#if defined(__x86_64__)
  switch (path) {
    case CpuPath::kAvx2: return __builtin_cpu_supports("avx2");
    case CpuPath::kAvx512: return __builtin_cpu_supports("avx512f");
    case CpuPath::kBaseline: return true;
  }
#endif
  // Off x86_64 only the baseline runs.
  return path == CpuPath::kBaseline;
}

std::string CpuPathSettingProblem() {
  const char* wanted = Wanted();
  if (!wanted) return {};
  const std::optional<CpuPath> path = CpuPathNamed(wanted);
  if (!path) return "TAVELUNE_CPU=" + std::string(wanted) + " is not a processor path (baseline, avx2 or avx512)";
  if (CpuRuns(*path)) return {};
  std::string available;
  for (const CpuPath p : kCpuPaths) {
    if (CpuRuns(p)) available += (available.empty() ? "" : ", ") + std::string(NameOf(p));
  }
  // On a processor with AVX2 but not AVX-512F, avx512 ends with "(it runs baseline, avx2)".
  return "TAVELUNE_CPU=" + std::string(wanted) + " is not available on this processor (it runs " + available + ")";
}

std::optional<CpuPath> ForcedCpuPath() {
  // Computed on the first call only, so later changes to the environment are not seen.
  static const std::optional<CpuPath> forced = Forced();
  return forced;
}

}  // namespace tavelune

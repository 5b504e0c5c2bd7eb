/*
 * Reads a base folder from the environment, taking a value only where it begins with '/', so a
 * relative or empty setting counts as unset.
 */
#include "keeping/user_folders.h"

#include <cstdlib>

namespace tavelune {
namespace {

std::string Absolute(const char* variable) {
  const char* value = std::getenv(variable);
  return value && value[0] == '/' ? value : "";
}

std::string XdgOr(const char* variable, const char* under_home) {
  if (std::string set = Absolute(variable); !set.empty()) return set;
  const std::string home = HomeFolder();
  // An empty home gives an empty result, never a path under the root.
  return home.empty() ? home : home + under_home;
}

}  // namespace

std::string HomeFolder() { return Absolute("HOME"); }
std::string DataHome() { return XdgOr("XDG_DATA_HOME", "/.local/share"); }
std::string CacheHome() { return XdgOr("XDG_CACHE_HOME", "/.cache"); }

}  // namespace tavelune

#pragma once

#include <string>

namespace tavelune {

// Where a user's files go, as the XDG base directories say: the variable where it names an
// absolute folder, else the folder under HOME. Empty where neither does: a missing home is
// said by the caller, never replaced by the root folder.
std::string HomeFolder();
std::string DataHome();   // $XDG_DATA_HOME, or ~/.local/share
std::string CacheHome();  // $XDG_CACHE_HOME, or ~/.cache

}  // namespace tavelune

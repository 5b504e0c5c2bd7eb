/*
 * Writes bytes through one SafeOutput with Open, Write and Commit, returning empty or its reason.
 */
#include "keeping/safe_output.h"

namespace tavelune {

std::string WriteWholeFile(const std::string& path, std::string_view bytes, const SafeOutput::Options& options) {
  SafeOutput output;
  if (output.Open(path, options) && output.Write(bytes) && output.Commit()) return {};
  return output.Reason();
}

}  // namespace tavelune

#include "video/video_format.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace tavelune {
namespace {

constexpr VideoFormat kFormats[] = {
    {"mp4", "H.264", "mp4", "libx264", false, true, true, 120},
    {"webm", "VP9", "webm", "libvpx-vp9", false, true, true, 120},
    {"gif", "GIF", "gif", "gif", false, false, true, 100},
    // APNG writes its frame count into its header once every frame is written: a file only.
    {"apng", "APNG", "apng", "apng", true, false, false, 120},
    // PNG frames: lossless, the smallest of the lossless encoders for these flat colours, and
    // a frame's memory at a time, where FFV1 holds 148 bytes a pixel.
    {"mkv", "PNG frames", "matroska", "png", true, false, true, 120},
};

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

}  // namespace

const VideoFormat* VideoFormatNamed(std::string_view suffix) {
  const auto found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                  [&](const VideoFormat& format) { return SameLetters(suffix, format.suffix); });
  return found == std::end(kFormats) ? nullptr : found;
}

const VideoFormat* VideoFormatOfPath(std::string_view path) {
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos || dot == 0 ? nullptr : VideoFormatNamed(name.substr(dot + 1));
}

std::string VideoSuffixes() {
  std::string list;
  for (std::size_t i = 0; i < std::size(kFormats); ++i) {
    if (i > 0) list += i + 1 == std::size(kFormats) ? " or " : ", ";
    list += std::string(".") + kFormats[i].suffix;
  }
  return list;
}

}  // namespace tavelune

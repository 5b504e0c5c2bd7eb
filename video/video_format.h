#pragma once

#include <string>
#include <string_view>

namespace tavelune {

// The kinds of video a figure's unfolding is kept as, each known by its file name's suffix.
struct VideoFormat {
  const char* suffix;       // "mp4": the name's ending, and what --format takes
  const char* name;         // "H.264", as the user is told
  const char* muxer;        // FFmpeg's container
  const char* encoder;      // FFmpeg's encoder
  bool lossless;            // every frame decodes to the painted pixels exactly
  bool even_sides;          // chroma at half resolution: the sides must be even
  bool streams;             // can be written front to back into a pipe or a device
  int most_fps;             // a GIF's delays are whole hundredths of a second
};

// The format a suffix names, any case; nothing for one that names none.
const VideoFormat* VideoFormatNamed(std::string_view suffix);
// The format a file's name asks for by its suffix; nothing for none.
const VideoFormat* VideoFormatOfPath(std::string_view path);
// "mp4, webm, gif, apng or mkv", for messages.
std::string VideoSuffixes();

}  // namespace tavelune

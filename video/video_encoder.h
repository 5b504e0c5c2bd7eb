#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "video/video_format.h"

namespace tavelune {

// Where a video's bytes go: an open descriptor, written front to back, or, for a regular
// file, with seeks back into what it has written (which MP4's index at the front needs).
struct VideoSink {
  int fd = -1;
  bool seekable = false;
  std::string path;  // the file's name where it is seekable: MP4 reads it back
};

// Frames of 0xffRRGGBB pixels into a video of one format, through FFmpeg's libraries. Each
// call answers what went wrong, in a sentence, or nothing.
class VideoEncoder {
 public:
  struct Settings {
    const VideoFormat* format = nullptr;
    int width = 0;   // even where the format needs it
    int height = 0;
    int fps = 30;
    std::string code;  // the figure's, in the file's metadata
    const std::uint32_t* palette = nullptr;  // a GIF's 256 colours, 0xffRRGGBB
  };

  VideoEncoder();
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  std::string Open(const Settings& settings, const VideoSink& sink);
  // The next frame: width × height pixels, row after row; for a GIF their palette indices.
  std::string Add(const std::uint32_t* pixels, const std::uint8_t* indices = nullptr);
  // The frames still in the encoder, and the container's end.
  std::string Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tavelune

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "keeping/safe_output.h"

namespace tavelune {

// A PNG written a band of rows at a time: 8-bit RGB, its resolution, text chunks, and the
// rows deflated as they come, so that a print of any size holds no more than one band.
class PngRows {
 public:
  struct Header {
    int width = 0;
    int height = 0;
    int dots_per_metre = 0;
    std::vector<std::pair<std::string, std::string>> texts;  // keyword, Latin-1 text
  };

  // Writes the signature and the header's chunks into `out`, which must stay open.
  PngRows(SafeOutput& out, const Header& header);
  // The same, appended to `memory`.
  PngRows(std::string& memory, const Header& header);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // The next `rows` rows: `width` pixels 0xffRRGGBB each, one after another.
  bool Add(const std::uint32_t* pixels, int rows);
  // The last compressed bytes and the end; false, with Reason(), where anything failed.
  bool Finish();
  const std::string& Reason() const { return reason_; }

 private:
  PngRows(SafeOutput* out, std::string* memory, const Header& header);
  bool Chunk(const char* type, const std::uint8_t* data, std::size_t size);
  bool Write(const void* bytes, std::size_t size);
  bool Deflate(const std::uint8_t* bytes, std::size_t size, int flush);

  SafeOutput* out_;
  std::string* memory_;
  int width_;
  int rows_left_;
  z_stream zlib_{};
  bool zlib_open_ = false;
  std::vector<std::uint8_t> previous_, current_, filtered_, idat_;
  std::string reason_;
};

}  // namespace tavelune

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "figure/figure_code.h"

namespace tavelune {

// Where a PNG's bytes come from, front to back.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Exactly `count` bytes into `to`; false at the end, or on a failure.
  virtual bool Read(void* to, std::size_t count) = 0;
  // Passes over `count` bytes; false where there are not so many.
  virtual bool Skip(std::uint64_t count) = 0;
};

enum class PngCodeFault { kNone, kNotPng, kNotWhole, kNoCode };

// The figure whose code a PNG's text chunk carries, read chunk by chunk without decoding a
// pixel, so that the work is bounded whatever the file's size: a chunk whose type is not four
// letters ends it (a file of zeros with a PNG's signature is no PNG), and so do kMostChunks.
// A damaged code is passed over: the code has a check of its own, whatever the chunk's CRC.
inline constexpr int kMostPngChunks = 1 << 16;
std::optional<CodedFigure> FigureInPng(ByteReader& png, PngCodeFault* fault);

// Why the PNG at `path` names no figure, in a sentence; empty for kNone.
std::string PngCodeFaultMessage(PngCodeFault fault, const std::string& path);

}  // namespace tavelune

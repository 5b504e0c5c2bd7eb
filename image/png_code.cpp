/*
 * Scans a PNG's chunks for a tEXt chunk whose keyword is the figure-code key and decodes the code
 * that follows it. Through the ByteReader it reads only the 8-byte chunk heads and short text
 * chunks, and skips every other chunk's data and CRC. PngCodeFaultMessage turns the fault that
 * FigureInPng reports into a sentence.
 */
#include "image/png_code.h"

#include <cstring>
#include <string_view>

namespace tavelune {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kLongestText = 4096;  // far more than a key and a code

std::uint32_t Big32(const unsigned char* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

bool IsChunkType(const unsigned char* type) {
  for (int i = 0; i < 4; ++i) {
    // Clearing bit 0x20 folds lower case to upper, so 'a' (0x61) becomes 'A' (0x41); a zero byte
    // stays 0 and fails.
    const unsigned char c = type[i] & ~0x20u;  // either case
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

std::optional<CodedFigure> Failing(PngCodeFault fault, PngCodeFault* out) {
  if (out) *out = fault;
  return std::nullopt;
}

}  // namespace

std::optional<CodedFigure> FigureInPng(ByteReader& png, PngCodeFault* fault) {
  unsigned char head[8];
  if (!png.Read(head, sizeof head) || std::memcmp(head, kSignature, sizeof head) != 0) {
    return Failing(PngCodeFault::kNotPng, fault);
  }
  const std::string_view key(kFigureCodeKey, sizeof kFigureCodeKey);  // with its NUL
  for (int chunk = 0; chunk < kMostPngChunks; ++chunk) {
    if (!png.Read(head, sizeof head)) return Failing(PngCodeFault::kNotWhole, fault);
    const std::uint32_t length = Big32(head);
    const unsigned char* type = head + 4;
    // 0x7fffffff is the largest length a PNG chunk may declare.
    if (!IsChunkType(type) || length > 0x7fffffffu) return Failing(PngCodeFault::kNotPng, fault);
    // IEND ends the scan without finding a code, which leads to kNoCode below.
    if (std::memcmp(type, "IEND", 4) == 0) break;
    if (std::memcmp(type, "tEXt", 4) != 0 || length > kLongestText) {
      // The extra 4 is the CRC that follows every chunk's data; CRCs are never checked here.
      if (!png.Skip(std::uint64_t(length) + 4)) return Failing(PngCodeFault::kNotWhole, fault);
      continue;
    }
    std::string text(length, '\0');
    unsigned char crc[4];
    if (!png.Read(text.data(), length) || !png.Read(crc, sizeof crc)) return Failing(PngCodeFault::kNotWhole, fault);
    // Because the key is matched with its NUL, a keyword that merely begins with the key does not
    // match.
    if (text.compare(0, key.size(), key) != 0) continue;
    // A keyed chunk whose code does not decode is passed over, and the scan goes on to later
    // chunks.
    if (auto figure = DecodeFigure(std::string_view(text).substr(key.size()))) {
      if (fault) *fault = PngCodeFault::kNone;
      return figure;
    }
  }
  // Reached at IEND or after kMostPngChunks chunks without a code that decodes.
  return Failing(PngCodeFault::kNoCode, fault);
}

std::string PngCodeFaultMessage(PngCodeFault fault, const std::string& path) {
  switch (fault) {
    case PngCodeFault::kNone: return {};
    case PngCodeFault::kNotPng: return path + " is not a PNG image";
    case PngCodeFault::kNotWhole: return path + " is not a whole PNG image";
    case PngCodeFault::kNoCode: break;
  }
  // kNoCode, and any value outside the enum, falls through to here.
  return path + " holds no figure code: tavelune did not save it";
}

}  // namespace tavelune

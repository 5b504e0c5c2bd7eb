/*
 * Streams an 8-bit RGB PNG. The constructor writes the signature, IHDR, an optional pHYs chunk and
 * the tEXt chunks. Each Add turns rows of 0xffRRGGBB pixels into RGB bytes, filters them against
 * the row above and feeds them to zlib, which emits IDAT chunks as output gathers. Finish flushes
 * the compressor and writes the last IDAT and IEND. The first failure is kept in reason_, after
 * which Add and Finish return false, so checking the last call is enough.
 */
#include "image/png_rows.h"

#include <array>
#include <cstring>

namespace tavelune {
namespace {

constexpr std::size_t kIdatBytes = 1 << 16;  // a chunk of compressed rows is written at this size

void PutBig32(std::uint32_t value, std::uint8_t* out) {
  out[0] = std::uint8_t(value >> 24);
  out[1] = std::uint8_t(value >> 16);
  out[2] = std::uint8_t(value >> 8);
  out[3] = std::uint8_t(value);
}

// The row behind the filter (None, Sub or Up) that leaves the smallest sum of its bytes taken
// as signed numbers, the filter's number first.
void Filter(const std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& above, std::vector<std::uint8_t>& out) {
  const std::size_t n = row.size();
  std::array<long, 3> cost{};
  for (std::size_t x = 0; x < n; ++x) {
    // Sub subtracts the byte three places back, which is the same channel of the pixel to the
    // left; the first pixel subtracts zero.
    const std::uint8_t sub = std::uint8_t(row[x] - (x >= 3 ? row[x - 3] : 0));
    const std::uint8_t up = std::uint8_t(row[x] - above[x]);
    // A byte of 128 or more counts as 256 minus itself, its size as a signed number, so 255 costs
    // 1.
    cost[0] += row[x] < 128 ? row[x] : 256 - row[x];
    cost[1] += sub < 128 ? sub : 256 - sub;
    cost[2] += up < 128 ? up : 256 - up;
  }
  // Ties go to None over Sub or Up, and to Sub over Up. Example: the row 10,10,10,12,12,12 with
  // zeros above costs 66 as None, 36 as Sub and 66 as Up, so Sub is chosen.
  const int best = cost[1] < cost[0] && cost[1] <= cost[2] ? 1 : cost[2] < cost[0] ? 2 : 0;
  out[0] = std::uint8_t(best);
  for (std::size_t x = 0; x < n; ++x) {
    const std::uint8_t before = best == 1 ? (x >= 3 ? row[x - 3] : 0) : best == 2 ? above[x] : 0;
    out[x + 1] = std::uint8_t(row[x] - before);
  }
}

}  // namespace

PngRows::PngRows(SafeOutput& out, const Header& header) : PngRows(&out, nullptr, header) {}

PngRows::PngRows(std::string& memory, const Header& header) : PngRows(nullptr, &memory, header) {}

PngRows::PngRows(SafeOutput* out, std::string* memory, const Header& header)
    : out_(out), memory_(memory), width_(header.width), rows_left_(header.height) {
  // The zeros stand for the row above the first, so Up on the first row gives the same bytes as
  // None.
  previous_.assign(std::size_t(width_) * 3, 0);
  current_.resize(previous_.size());
  // One byte longer than a row, for the filter number that precedes it.
  filtered_.resize(previous_.size() + 1);
  if (deflateInit(&zlib_, Z_DEFAULT_COMPRESSION) != Z_OK) {
    reason_ = "the compressor could not start";
    return;
  }
  zlib_open_ = true;
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::uint8_t ihdr[13] = {};
  PutBig32(std::uint32_t(header.width), ihdr);
  PutBig32(std::uint32_t(header.height), ihdr + 4);
  ihdr[8] = 8;  // bits a sample
  ihdr[9] = 2;  // RGB; deflate, adaptive filters and no interlace are the zeros that follow
  std::uint8_t phys[9] = {};
  PutBig32(std::uint32_t(header.dots_per_metre), phys);
  PutBig32(std::uint32_t(header.dots_per_metre), phys + 4);
  phys[8] = 1;  // per metre
  if (!Write(kSignature, sizeof kSignature) || !Chunk("IHDR", ihdr, sizeof ihdr) ||
      (header.dots_per_metre > 0 && !Chunk("pHYs", phys, sizeof phys))) {
    return;
  }
  for (const auto& [keyword, text] : header.texts) {
    // A tEXt chunk holds the keyword, a NUL, then the text.
    const std::string data = keyword + '\0' + text;
    if (!Chunk("tEXt", reinterpret_cast<const std::uint8_t*>(data.data()), data.size())) return;
  }
}

PngRows::~PngRows() {
  if (zlib_open_) deflateEnd(&zlib_);
}

bool PngRows::Chunk(const char* type, const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[8];
  PutBig32(std::uint32_t(size), head);
  std::memcpy(head + 4, type, 4);
  // The CRC covers the type and the data but not the length.
  std::uint32_t crc = crc32(0, head + 4, 4);
  if (size > 0) crc = crc32(crc, data, uInt(size));  // zlib answers a null buffer with a fresh start
  std::uint8_t tail[4];
  PutBig32(crc, tail);
  return Write(head, sizeof head) && Write(data, size) && Write(tail, sizeof tail);
}

bool PngRows::Write(const void* bytes, std::size_t size) {
  if (memory_) {
    memory_->append(static_cast<const char*>(bytes), size);
    // Appending to memory cannot fail, so only a SafeOutput failure sets reason_ here.
    return true;
  }
  if (out_->Write(bytes, size)) return true;
  reason_ = out_->Reason();
  return false;
}

bool PngRows::Deflate(const std::uint8_t* bytes, std::size_t size, int flush) {
  zlib_.next_in = const_cast<std::uint8_t*>(bytes);
  zlib_.avail_in = uInt(size);
  // Each pass drains up to 32 KiB of output. A full buffer means zlib may hold more, so the loop
  // goes on until a pass leaves room.
  do {
    std::uint8_t buffer[1 << 15];
    zlib_.next_out = buffer;
    zlib_.avail_out = sizeof buffer;
    if (deflate(&zlib_, flush) == Z_STREAM_ERROR) {
      reason_ = "the compressor failed";
      return false;
    }
    idat_.insert(idat_.end(), buffer, buffer + (sizeof buffer - zlib_.avail_out));
    // An IDAT chunk is written once 64 KiB has gathered, and when finishing once the output has
    // drained, so every IDAT but the last is at least kIdatBytes.
    if (idat_.size() >= kIdatBytes || (flush == Z_FINISH && !idat_.empty() && zlib_.avail_out != 0)) {
      if (!Chunk("IDAT", idat_.data(), idat_.size())) return false;
      idat_.clear();
    }
  } while (zlib_.avail_out == 0);
  return true;
}

bool PngRows::Add(const std::uint32_t* pixels, int rows) {
  if (!reason_.empty()) return false;
  if (rows > rows_left_) {
    reason_ = "more rows than the image has";
    return false;
  }
  for (int y = 0; y < rows; ++y, pixels += width_) {
    for (int x = 0; x < width_; ++x) {
      // The alpha byte of 0xffRRGGBB is dropped; the PNG is RGB only.
      current_[3 * x] = std::uint8_t(pixels[x] >> 16);
      current_[3 * x + 1] = std::uint8_t(pixels[x] >> 8);
      current_[3 * x + 2] = std::uint8_t(pixels[x]);
    }
    Filter(current_, previous_, filtered_);
    if (!Deflate(filtered_.data(), filtered_.size(), Z_NO_FLUSH)) return false;
    // After the swap, current_ holds the older row, but the next row overwrites every byte of it.
    previous_.swap(current_);
  }
  // rows_left_ drops only after every row in the call has gone through.
  rows_left_ -= rows;
  return true;
}

bool PngRows::Finish() {
  if (!reason_.empty()) return false;
  // The count is checked so that a PNG is never ended with fewer rows than its IHDR declares.
  if (rows_left_ != 0) {
    reason_ = "fewer rows than the image has";
    return false;
  }
  return Deflate(nullptr, 0, Z_FINISH) && (idat_.empty() || Chunk("IDAT", idat_.data(), idat_.size())) &&
         Chunk("IEND", nullptr, 0);
}

}  // namespace tavelune

#include "web/page_pixels.h"

#include <wasm_simd128.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tavelune {
namespace {

// 0xffRRGGBB pixels as the R, G, B, A bytes a canvas takes, four at a time or one.
v128_t RgbaOf(v128_t bgra) { return wasm_i8x16_shuffle(bgra, bgra, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15); }
void StoreRgba(std::uint32_t pixel, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(pixel >> 16);
  out[1] = static_cast<std::uint8_t>(pixel >> 8);
  out[2] = static_cast<std::uint8_t>(pixel);
  out[3] = static_cast<std::uint8_t>(pixel >> 24);
}

bool Painted(const std::uint8_t* rgba, int x) {
  std::uint32_t word;
  std::memcpy(&word, rgba + 4 * x, sizeof word);
  return word != 0;
}

// One row of a layer turned into `out` from its first painted four on, and cleared; the
// span of its painted pixels, begin == end where it holds none.
void TurnRow(std::uint32_t* pixel, int side, std::uint8_t* out, int& begin, int& end) {
  begin = side;
  end = 0;
  int x = 0;
  for (; x + 4 <= side; x += 4) {
    const v128_t bgra = wasm_v128_load(pixel + x);
    const bool any = wasm_v128_any_true(bgra);
    if (!any && begin == side) continue;
    if (any) {
      begin = std::min(begin, x);
      end = x + 4;
    }
    wasm_v128_store(out + 4 * x, RgbaOf(bgra));
    wasm_v128_store(pixel + x, wasm_i32x4_const(0, 0, 0, 0));
  }
  for (; x < side; ++x) {
    if (pixel[x] == 0 && begin == side) continue;
    if (pixel[x] != 0) {
      begin = std::min(begin, x);
      end = x + 1;
    }
    StoreRgba(pixel[x], out + 4 * x);
    pixel[x] = 0;
  }
  // To the painted pixels themselves, from the fours that hold them.
  while (begin < end && !Painted(out, begin)) ++begin;
  while (end > begin && !Painted(out, end - 1)) --end;
  if (begin >= end) begin = end = 0;
}

}  // namespace

bool CanAllocate(std::size_t bytes) {
  void* probe = std::malloc(bytes);
  std::free(probe);
  return probe != nullptr;
}

bool PagePixels::Reserve(std::size_t pixels, std::size_t rows) {
  if (rgba_.size() != pixels * 4) {
    if (!CanAllocate(pixels * 4)) return false;
    rgba_.resize(pixels * 4);
  }
  if (rows > 0 && spans_.size() != 2 * rows) {
    if (!CanAllocate(2 * rows * sizeof(std::int32_t))) return false;
    spans_.resize(2 * rows);
  }
  return true;
}

void PagePixels::Release() {
  std::vector<std::uint8_t>().swap(rgba_);
  std::vector<std::int32_t>().swap(spans_);
}

bool PagePixels::Publish(const RasterSurface& surface, const std::uint32_t* pixel) {
  const std::size_t count = static_cast<std::size_t>(surface.Width()) * surface.Height();
  if (!Reserve(count, 0)) return false;
  std::uint8_t* out = rgba_.data();
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) wasm_v128_store(out + 4 * i, RgbaOf(wasm_v128_load(pixel + i)));
  for (; i < count; ++i) StoreRgba(pixel[i], out + 4 * i);
  return true;
}

// The page reads nothing but the spans, about a third of the pixels, so the empty start of
// each row is neither turned nor written.
bool PagePixels::PublishLayer(const RasterSurface& surface, std::uint32_t* layer) {
  const int side = surface.Width();
  const std::size_t rows = static_cast<std::size_t>(surface.Height());
  if (!Reserve(static_cast<std::size_t>(side) * rows, rows)) {
    std::fill_n(layer, static_cast<std::size_t>(side) * rows, 0u);
    return false;
  }
  std::uint8_t* out = rgba_.data();
  for (std::size_t y = 0; y < rows; ++y, layer += side, out += 4 * side) {
    TurnRow(layer, side, out, spans_[2 * y], spans_[2 * y + 1]);
  }
  return true;
}

}  // namespace tavelune

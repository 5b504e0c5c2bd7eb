// The engine as the web page reaches it: one figure at a time, painted at the scale the
// page asks for, its pixels handed over as RGBA bytes for an ImageData.
#include <emscripten/emscripten.h>
#include <wasm_simd128.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "figure/figure_code.h"
#include "figure/figure_of_the_day.h"
#include "figure/figure_picture.h"
#include "figure/figure_player.h"
#include "figure/parallel_painting.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "surface/raster_surface.h"

namespace {

using tavelune::FigurePlayer;
using tavelune::Status;

// What the page shows: the show as the window gives it, its surface, and the figure's code
// and bytes.
struct Shown {
  FigurePlayer player{tavelune::ProcessRuntime(), tavelune::ProcessWorkers()};
  std::unique_ptr<tavelune::RasterSurface> surface;
  std::string code;
  tavelune::Directions left;  // what the last figure or part painted leaves
  std::vector<std::uint8_t> rgba;
  std::vector<std::int32_t> spans;  // where each row of a part's layer holds anything
};

Shown& TheShown() {
  static Shown shown;
  return shown;
}

// Whether `bytes` more can be had now. The web build has no exceptions: an allocation that
// fails there does not throw std::bad_alloc but aborts the module, so a surface and its
// bytes for the page are asked of malloc, which answers null, before they are made.
bool CanAllocate(std::size_t bytes) {
  void* probe = std::malloc(bytes);
  std::free(probe);
  return probe != nullptr;
}

// A black surface that fills its discs, at `scale` as near as the scales go; nothing where
// there is no memory for it.
tavelune::RasterSurface* FreshSurface(double scale) {
  Shown& shown = TheShown();
  scale = tavelune::RasterSurface::ScaleToFit(scale * tavelune::RasterSurface::kSize);
  if (!shown.surface || shown.surface->Scale() != scale) {
    shown.surface.reset();
    std::vector<std::uint8_t>().swap(shown.rgba);
    const double side = std::nearbyint(tavelune::RasterSurface::kSize * scale);
    // The surface's pixels and the page's bytes, four each, and room for the tables.
    if (!CanAllocate(static_cast<std::size_t>(side * side) * 8 + (std::size_t{4} << 20))) return nullptr;
    shown.surface = tavelune::FigureSurface(scale);
  }
  (void)shown.surface->Clear();
  return shown.surface.get();
}

// 0xffRRGGBB pixels as the R, G, B, A bytes a canvas takes, four at a time or one.
v128_t RgbaOf(v128_t bgra) { return wasm_i8x16_shuffle(bgra, bgra, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15); }
void StoreRgba(std::uint32_t pixel, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(pixel >> 16);
  out[1] = static_cast<std::uint8_t>(pixel >> 8);
  out[2] = static_cast<std::uint8_t>(pixel);
  out[3] = static_cast<std::uint8_t>(pixel >> 24);
}

// Room for the page's bytes of `count` pixels, and for `spans` spans where it asks for any.
bool Reserve(std::size_t count, std::size_t spans) {
  Shown& shown = TheShown();
  if (shown.rgba.size() != count * 4) {
    if (!CanAllocate(count * 4)) return false;
    shown.rgba.resize(count * 4);
  }
  if (spans > 0 && shown.spans.size() != 2 * spans) {
    if (!CanAllocate(2 * spans * sizeof(std::int32_t))) return false;
    shown.spans.resize(2 * spans);
  }
  return true;
}

// A whole surface's pixels as the page's bytes. Four pixels a shuffle, and those a row of odd
// side leaves over one by one.
bool Publish(const tavelune::RasterSurface& surface, const std::uint32_t* pixel) {
  const std::size_t count = static_cast<std::size_t>(surface.Width()) * surface.Height();
  if (!Reserve(count, 0)) return false;
  std::uint8_t* out = TheShown().rgba.data();
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) wasm_v128_store(out + 4 * i, RgbaOf(wasm_v128_load(pixel + i)));
  for (; i < count; ++i) StoreRgba(pixel[i], out + 4 * i);
  return true;
}

// A later part's layer for the page to lay over the first: where each row holds anything, as
// a pair [begin, end) of pixels, both 0 for an empty row, and the bytes within, alpha 0 where
// the layer holds nothing. The page reads nothing else, about a third of the pixels, so the
// empty start of each row is neither turned nor written. The layer is cleared for the next
// part in the same pass, while its lines are at hand.
bool PublishLaterPart(const tavelune::RasterSurface& surface, std::uint32_t* pixel) {
  Shown& shown = TheShown();
  const int side = surface.Width();
  const std::size_t rows = static_cast<std::size_t>(surface.Height());
  if (!Reserve(static_cast<std::size_t>(side) * rows, rows)) {
    std::fill_n(pixel, static_cast<std::size_t>(side) * rows, 0u);
    return false;
  }
  std::uint8_t* out = shown.rgba.data();
  const auto painted = [&out](int x) {
    std::uint32_t word;
    std::memcpy(&word, out + 4 * x, sizeof word);
    return word != 0;
  };
  for (std::size_t y = 0; y < rows; ++y, pixel += side, out += 4 * side) {
    int begin = side, end = 0;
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
    while (begin < end && !painted(begin)) ++begin;
    while (end > begin && !painted(end - 1)) --end;
    shown.spans[2 * y] = begin < end ? begin : 0;
    shown.spans[2 * y + 1] = begin < end ? end : 0;
  }
  return true;
}

// The surface as the player left it: its figure, code and directions.
bool Publish(const tavelune::RasterSurface& surface) {
  Shown& shown = TheShown();
  shown.code = shown.player.Figure() ? shown.player.Figure()->Code() : "";
  shown.left = shown.player.directions();
  return Publish(surface, surface.Bits());
}

// The figure a code names, or the figure of the day for "today"; nothing, and why as the page
// numbers it, for text that names none.
std::optional<tavelune::CodedFigure> FigureNamed(const char* code, int* fault);

}  // namespace

// What a paint returns: 0 once the figure is painted; else why nothing was painted.
enum WebFault : int {
  kPainted = 0,
  kCodeLength = 1,     // the code is not 18 characters long
  kCodeCharacter = 2,  // a character that no code has
  kCodeCheck = 3,      // mistyped, or not a code
  kNoMemory = 4,
  kNoClock = 5,
};

namespace {

// What the player's answer means for the page.
int Published(const FigurePlayer::Answer& answer, const tavelune::RasterSurface& surface) {
  switch (answer.fault) {
    case FigurePlayer::Fault::kNone: return Publish(surface) ? kPainted : kNoMemory;
    case FigurePlayer::Fault::kNoSeed: return kNoClock;
    case FigurePlayer::Fault::kNotCleared: return kNoMemory;
  }
  return kNoMemory;
}

}  // namespace

extern "C" {

// A new figure, reseeded from the clock, from the directions the last one left.
EMSCRIPTEN_KEEPALIVE int tavelune_paint_new(double scale) {
  tavelune::RasterSurface* surface = FreshSurface(scale);
  if (surface == nullptr) return kNoMemory;
  (void)TheShown().player.Watch(0, *surface, 0);
  return Published(TheShown().player.New(*surface, 0), *surface);
}

// The figure of `code`, or of the day for "today", which then hands its directions on; a
// code that is refused changes nothing.
EMSCRIPTEN_KEEPALIVE int tavelune_paint_code(const char* code, double scale) {
  int fault = kPainted;
  const auto figure = FigureNamed(code, &fault);
  if (!figure) return fault;
  tavelune::RasterSurface* surface = FreshSurface(scale);
  if (surface == nullptr) return kNoMemory;
  (void)TheShown().player.Watch(0, *surface, 0);
  return Published(TheShown().player.Show(*figure, *surface, 0), *surface);
}

// The figure "new" paints next, for the page to paint in parts: its code, not yet painted.
EMSCRIPTEN_KEEPALIVE int tavelune_next_code() {
  const std::optional<tavelune::CodedFigure> next = TheShown().player.Next();
  if (!next) return kNoClock;
  TheShown().code = next->Code();
  return kPainted;
}

// Part `part` of `parts` of the figure of `code`, for the page's workers to paint one each:
// the first on black, the others on a clear layer, alpha 0 where it holds nothing, for the
// page to lay over the first in order, row by row within tavelune_spans.
EMSCRIPTEN_KEEPALIVE int tavelune_paint_part(const char* code, double scale, int part, int parts) {
  int fault = kPainted;
  const auto figure = FigureNamed(code, &fault);
  if (!figure) return fault;
  tavelune::RasterSurface* surface = FreshSurface(scale);
  if (surface == nullptr) return kNoMemory;
  Shown& shown = TheShown();
  shown.left = figure->directions;
  const std::unique_ptr<tavelune::RandomSource> random = figure->Random();
  if (!tavelune::PaintFigurePart(shown.left, *surface, *random, part, parts)) return kNoMemory;
  std::uint32_t* layer = surface->LayerPixels(part == 0 ? 0 : 1);
  const bool published = part == 0 ? Publish(*surface, layer) : PublishLaterPart(*surface, layer);
  shown.code = figure->Code();
  return published ? kPainted : kNoMemory;
}

// The figure of `code`, painted in parts by the page, is the figure shown: the next new one
// starts from `directions`, the bits the last part left.
EMSCRIPTEN_KEEPALIVE int tavelune_painted(const char* code, int directions) {
  int fault = kPainted;
  const auto figure = FigureNamed(code, &fault);
  if (!figure) return fault;
  Shown& shown = TheShown();
  (void)shown.player.ShowPainted(*figure, tavelune::DirectionsOfBits(static_cast<std::uint8_t>(directions)), 0);
  shown.left = shown.player.directions();
  return kPainted;
}

// The directions the last figure or part painted leaves, as bits.
EMSCRIPTEN_KEEPALIVE int tavelune_directions() { return tavelune::DirectionBits(TheShown().left); }

// The figure of `code`, or a new one for "", unfolding over `seconds` from `now` (seconds on
// the caller's steady clock); the page then asks for its frames.
EMSCRIPTEN_KEEPALIVE int tavelune_watch(const char* code, double scale, double seconds, double now) {
  int fault = kPainted;
  std::optional<tavelune::CodedFigure> figure;
  if (code[0] != '\0' && !(figure = FigureNamed(code, &fault))) return fault;
  tavelune::RasterSurface* surface = FreshSurface(scale);
  if (surface == nullptr) return kNoMemory;
  FigurePlayer& player = TheShown().player;
  (void)player.Watch(seconds, *surface, now);
  return Published(player.ShowOrNew(figure, *surface, now), *surface);
}

// The unfolding figure as far as it is due by `now`, within a frame's budget.
EMSCRIPTEN_KEEPALIVE int tavelune_frame(double now) {
  Shown& shown = TheShown();
  if (!shown.surface) return kNoMemory;
  return Published(shown.player.Frame(*shown.surface, now), *shown.surface);
}

// How many of the figure's steps are painted; all of them once it is whole.
EMSCRIPTEN_KEEPALIVE int tavelune_steps() { return static_cast<int>(TheShown().player.Steps()); }

// The last painted figure's code, its side in device pixels and its RGBA bytes, row after row.
EMSCRIPTEN_KEEPALIVE const char* tavelune_code() { return TheShown().code.c_str(); }
EMSCRIPTEN_KEEPALIVE int tavelune_side() { return TheShown().surface ? TheShown().surface->Width() : 0; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tavelune_pixels() { return TheShown().rgba.data(); }
// After a part other than the first, where each row holds anything: begin and end, row after row.
EMSCRIPTEN_KEEPALIVE const std::int32_t* tavelune_spans() { return TheShown().spans.data(); }

}  // extern "C"

namespace {

std::optional<tavelune::CodedFigure> FigureNamed(const char* code, int* fault) {
  tavelune::CodeFault why = tavelune::CodeFault::kNone;
  std::optional<tavelune::CodedFigure> figure = tavelune::FigureNamed(code, &why);
  if (!figure) *fault = why == tavelune::CodeFault::kLength ? kCodeLength : why == tavelune::CodeFault::kCharacter ? kCodeCharacter : kCodeCheck;
  return figure;
}

}  // namespace

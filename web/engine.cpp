// The engine as the web page reaches it: one figure at a time, painted at the scale the
// page asks for, its pixels handed over as RGBA bytes for an ImageData.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "figure/figure_code.h"
#include "figure/figure_of_the_day.h"
#include "figure/figure_player.h"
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
  std::vector<std::uint8_t> rgba;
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
    shown.surface = std::make_unique<tavelune::RasterSurface>(tavelune::RasterSurface::kSize,
                                                              tavelune::RasterSurface::kSize, scale);
  }
  tavelune::RasterSurface& surface = *shown.surface;
  if (surface.SetBackColor(tavelune::ComposeColor(0, 0, 0)) == Status::kFailed ||
      surface.SetFillSolid() == Status::kFailed) {
    return nullptr;
  }
  return &surface;
}

// The surface's 0xffRRGGBB pixels as the R, G, B, A bytes a canvas takes.
bool Publish(const tavelune::RasterSurface& surface) {
  Shown& shown = TheShown();
  const std::size_t count = static_cast<std::size_t>(surface.Width()) * surface.Height();
  if (shown.rgba.size() != count * 4) {
    if (!CanAllocate(count * 4)) return false;
    shown.rgba.resize(count * 4);
  }
  const std::uint32_t* pixel = surface.Bits();
  std::uint8_t* out = shown.rgba.data();
  for (std::size_t i = 0; i < count; ++i, out += 4) {
    out[0] = static_cast<std::uint8_t>(pixel[i] >> 16);
    out[1] = static_cast<std::uint8_t>(pixel[i] >> 8);
    out[2] = static_cast<std::uint8_t>(pixel[i]);
    out[3] = 0xff;
  }
  shown.code = shown.player.Figure() ? shown.player.Figure()->Code() : "";
  return true;
}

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
  return Published(TheShown().player.New(*surface, 0), *surface);
}

// The figure of `code`, or of the day for "today", which then hands its directions on; a
// code that is refused changes nothing.
EMSCRIPTEN_KEEPALIVE int tavelune_paint_code(const char* code, double scale) {
  tavelune::CodeFault fault = tavelune::CodeFault::kNone;
  const std::string_view typed(code);
  const bool today = typed.size() == 5 && std::equal(typed.begin(), typed.end(), "today", [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) == b;
                     });
  const auto figure = today ? std::optional(tavelune::FigureOfToday()) : tavelune::DecodeFigure(code, &fault);
  if (!figure) {
    switch (fault) {
      case tavelune::CodeFault::kLength: return kCodeLength;
      case tavelune::CodeFault::kCharacter: return kCodeCharacter;
      default: return kCodeCheck;
    }
  }
  tavelune::RasterSurface* surface = FreshSurface(scale);
  if (surface == nullptr) return kNoMemory;
  return Published(TheShown().player.Show(*figure, *surface, 0), *surface);
}

// The last painted figure's code, its side in device pixels and its RGBA bytes, row after row.
EMSCRIPTEN_KEEPALIVE const char* tavelune_code() { return TheShown().code.c_str(); }
EMSCRIPTEN_KEEPALIVE int tavelune_side() { return TheShown().surface ? TheShown().surface->Width() : 0; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tavelune_pixels() { return TheShown().rgba.data(); }

}  // extern "C"

// The engine as the web page reaches it: the show's player, driven by the page's requests as
// the desktop drives it, painting at the scale the page asks for; each painted state handed
// over as RGBA bytes for an ImageData.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "figure/code_fault_message.h"
#include "figure/figure_code.h"
#include "figure/figure_of_the_day.h"
#include "figure/figure_picture.h"
#include "figure/figure_player.h"
#include "figure/parallel_painting.h"
#include "figure/show_pace.h"
#include "image/print_size.h"
#include "keeping/figure_list.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "surface/raster_surface.h"
#include "web/kept_lists.h"
#include "web/page_pixels.h"

namespace {

using tavelune::CodedFigure;
using tavelune::FigurePlayer;
using tavelune::RasterSurface;

// What a request returns: 0 once something new is painted, -1 where nothing changed; else
// why nothing was painted.
enum WebFault : int {
  kUnchanged = -1,
  kPainted = 0,
  kCodeLength = 1,     // the code is not 18 characters long
  kCodeCharacter = 2,  // a character that no code has
  kCodeCheck = 3,      // mistyped, or not a code
  kNoMemory = 4,
  kNoClock = 5,
};

// What the page shows: the show, its surface, and the figure's code and bytes.
struct Shown {
  FigurePlayer player{tavelune::ProcessRuntime(), tavelune::ProcessWorkers()};
  std::unique_ptr<RasterSurface> surface;
  std::string code;
  tavelune::Directions left;  // what the last figure or part painted leaves
  tavelune::PagePixels pixels;
  std::unique_ptr<RasterSurface> print;  // a band of a figure to keep, apart from the show
  int print_rows = 0;
  tavelune::PagePixels picture;  // its bytes
};

Shown& TheShown() {
  static Shown shown;
  return shown;
}

// The surface at `scale` as near as the scales go, made anew where the scale changes; nothing
// where there is no memory for it. What it holds is the player's to clear.
RasterSurface* SurfaceAt(double scale) {
  Shown& shown = TheShown();
  scale = RasterSurface::ScaleToFit(scale * RasterSurface::kSize);
  if (!shown.surface || shown.surface->Scale() != scale) {
    shown.surface.reset();
    shown.pixels.Release();
    const std::size_t side = static_cast<std::size_t>(RasterSurface::kSize * scale + 0.5);
    // The surface's pixels and the page's bytes, four each, and room for the tables.
    if (!tavelune::CanAllocate(side * side * 8 + (std::size_t{4} << 20))) return nullptr;
    shown.surface = tavelune::FigureSurface(scale);
  }
  return shown.surface.get();
}

// The surface as the player left it: its figure, code and directions.
int Publish(const RasterSurface& surface) {
  Shown& shown = TheShown();
  shown.code = shown.player.Figure() ? shown.player.Figure()->Code() : "";
  shown.left = shown.player.directions();
  return shown.pixels.Publish(surface, surface.Bits()) ? kPainted : kNoMemory;
}

// What the player's answer means for the page.
int Published(const FigurePlayer::Answer& answer) {
  switch (answer.fault) {
    case FigurePlayer::Fault::kNone: return answer.painted ? Publish(*TheShown().surface) : kUnchanged;
    case FigurePlayer::Fault::kNoSeed: return kNoClock;
    case FigurePlayer::Fault::kNotCleared: return kNoMemory;
  }
  return kNoMemory;
}

// The figure a code names, or the figure of the day for "today"; nothing, and why as the page
// numbers it, for text that names none.
std::optional<CodedFigure> FigureNamed(const char* code, int* fault) {
  tavelune::CodeFault why = tavelune::CodeFault::kNone;
  std::optional<CodedFigure> figure = tavelune::FigureNamed(code, &why);
  if (!figure) {
    *fault = why == tavelune::CodeFault::kLength      ? kCodeLength
             : why == tavelune::CodeFault::kCharacter ? kCodeCharacter
                                                      : kCodeCheck;
  }
  return figure;
}

// A request for the figure `code` names, answered by `act` on a surface at `scale`; a code
// that is refused changes nothing.
template <typename Act>
int ForFigure(const char* code, double scale, Act act) {
  int fault = kPainted;
  const std::optional<CodedFigure> figure = FigureNamed(code, &fault);
  if (!figure) return fault;
  RasterSurface* surface = SurfaceAt(scale);
  if (surface == nullptr) return kNoMemory;
  return Published(act(TheShown().player, *figure, *surface));
}

// A fact's number as JSON writes it: the facts are whole, or short decimals. Written by hand,
// since the standard library's writer of doubles would double the module's size for it.
std::string Decimal(double value) {
  const long long millionths = std::llround(value * 1e6);
  const std::string whole = std::to_string(millionths / 1000000);
  std::string fraction = std::to_string(1000000 + millionths % 1000000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? whole : whole + "." + fraction;
}

// A paper's shorter side in pixels at a print's resolution.
long PaperSide(const char* paper) { return tavelune::ParsePrintSize(paper)->Pixels(tavelune::kPrintPpi); }

// The facts the page shares with the engine, as a JSON object: written into the site when it
// is built, so that the page holds no copy of its own.
std::string Facts() {
  using tavelune::CodeFault;
  using tavelune::ShowPace;
  const auto number = Decimal;
  const auto message = [](CodeFault fault) { return '"' + tavelune::CodeFaultMessage(fault, "%1") + '"'; };
  return std::string("{") +                                                                //
         "\"figureSide\":" + std::to_string(RasterSurface::kSize) +                          //
         ",\"mostScale\":" + number(RasterSurface::kMaxScale) +                              //
         ",\"dotsPerInch\":" + number(RasterSurface::kDotsPerInch) +                         //
         ",\"allSteps\":" + std::to_string(FigurePlayer::kSteps) +                           //
         ",\"codeKey\":\"" + tavelune::kFigureCodeKey + "\"" +                               //
         ",\"watchSeconds\":" + number(ShowPace::kWatchSeconds) +                            //
         ",\"leastWatchSeconds\":" + number(ShowPace::kLeastWatchSeconds) +                  //
         ",\"mostWatchSeconds\":" + number(ShowPace::kMostWatchSeconds) +                    //
         ",\"slideshowSeconds\":" + number(ShowPace::kSlideshowSeconds) +                    //
         ",\"leastSlideshowSeconds\":" + number(ShowPace::kLeastSlideshowSeconds) +          //
         ",\"mostSlideshowSeconds\":" + number(ShowPace::kMostSlideshowSeconds) +            //
         ",\"faults\":{\"unchanged\":" + std::to_string(kUnchanged) +                           //
         ",\"codeLength\":" + std::to_string(kCodeLength) +                                   //
         ",\"codeCharacter\":" + std::to_string(kCodeCharacter) +                             //
         ",\"codeCheck\":" + std::to_string(kCodeCheck) +                                     //
         ",\"noMemory\":" + std::to_string(kNoMemory) + ",\"noClock\":" + std::to_string(kNoClock) + "}" +
         ",\"printPpi\":" + number(tavelune::kPrintPpi) +                                      //
         ",\"printBandPixels\":" + std::to_string(tavelune::kPrintBandPixels) +                 //
         ",\"papers\":{\"A3\":" + std::to_string(PaperSide("A3")) +                           //
         ",\"A2\":" + std::to_string(PaperSide("A2")) + "}" +                                  //
         ",\"recentLength\":" + std::to_string(tavelune::kRecentLength) +                     //
         ",\"mostListBytes\":" + std::to_string(tavelune::kMostListBytes) +                   //
         ",\"listChanges\":{\"read\":" + std::to_string(tavelune::kListRead) +                   //
         ",\"add\":" + std::to_string(tavelune::kListAdd) +                                    //
         ",\"remove\":" + std::to_string(tavelune::kListRemove) +                              //
         ",\"insert\":" + std::to_string(tavelune::kListInsert) +                              //
         ",\"retitle\":" + std::to_string(tavelune::kListRetitle) +                            //
         ",\"newest\":" + std::to_string(tavelune::kListNewest) +                              //
         ",\"merge\":" + std::to_string(tavelune::kListMerge) + "}" +                          //
         ",\"codeMessages\":{\"" + std::to_string(kCodeLength) + "\":" + message(CodeFault::kLength) +   //
         ",\"" + std::to_string(kCodeCharacter) + "\":" + message(CodeFault::kCharacter) +                //
         ",\"" + std::to_string(kCodeCheck) + "\":" + message(CodeFault::kCheck) + "}}";
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tavelune_facts() {
  static const std::string facts = Facts();
  return facts.c_str();
}

// ---- The show, as every front end drives the player. `now` is seconds on the caller's
// steady clock. ----

// A new figure, from the directions the last one left: painted at once, or unfolding.
EMSCRIPTEN_KEEPALIVE int tavelune_new(double scale, double now) {
  RasterSurface* surface = SurfaceAt(scale);
  if (surface == nullptr) return kNoMemory;
  return Published(TheShown().player.New(*surface, now));
}

// The figure of `code`, or of the day for "today", which then hands its directions on.
EMSCRIPTEN_KEEPALIVE int tavelune_show(const char* code, double scale, double now) {
  return ForFigure(code, scale, [now](FigurePlayer& player, const CodedFigure& figure, RasterSurface& surface) {
    return player.Show(figure, surface, now);
  });
}

// The figure of `code` reached through the browser's history: Back or Forward where it
// stands beside the one shown, painted at once.
EMSCRIPTEN_KEEPALIVE int tavelune_revisit(const char* code, double scale, double now) {
  return ForFigure(code, scale, [now](FigurePlayer& player, const CodedFigure& figure, RasterSurface& surface) {
    return player.Revisit(figure, surface, now);
  });
}

// Each figure unfolding over `seconds`; 0 completes one that is unfolding.
EMSCRIPTEN_KEEPALIVE int tavelune_watch(double seconds, double now) {
  // Before the first figure there is nothing to complete, but a surface all the same.
  RasterSurface* surface = TheShown().surface ? TheShown().surface.get() : SurfaceAt(1);
  if (surface == nullptr) return kNoMemory;
  return Published(TheShown().player.Watch(seconds, *surface, now));
}

// The first figure of a show: the next of the playlist where there is one, else a new one.
EMSCRIPTEN_KEEPALIVE int tavelune_first(double scale, double now) {
  RasterSurface* surface = SurfaceAt(scale);
  if (surface == nullptr) return kNoMemory;
  return Published(TheShown().player.ShowOrNew(std::nullopt, *surface, now));
}

// The slideshow's figures from then on: the entries of `list`, a list of figures as the
// desktop keeps them, shuffled anew each round; new ones where it has none.
EMSCRIPTEN_KEEPALIVE void tavelune_playlist(const char* list) {
  TheShown().player.Playlist(tavelune::FigureList::Parse(list).Figures());
}

// A new figure `seconds` after each is whole; 0 ends the slideshow.
EMSCRIPTEN_KEEPALIVE void tavelune_slideshow(double seconds, double now) { TheShown().player.Slideshow(seconds, now); }

// Whatever is due by `now`: the unfolding figure's next frame, or the slideshow's next figure.
EMSCRIPTEN_KEEPALIVE int tavelune_frame(double now) {
  Shown& shown = TheShown();
  if (!shown.surface) return kUnchanged;
  return Published(shown.player.Frame(*shown.surface, now));
}

// Seconds from `now` until tavelune_frame is due again; infinity while nothing is.
EMSCRIPTEN_KEEPALIVE double tavelune_due(double now) { return TheShown().player.NextCall() - now; }

// The figure shown again at `scale`, as far as it has unfolded, going on from there.
EMSCRIPTEN_KEEPALIVE int tavelune_rescale(double scale) {
  Shown& shown = TheShown();
  RasterSurface* surface = SurfaceAt(scale);
  if (surface == nullptr) return kNoMemory;
  if (!shown.player.Figure()) return kUnchanged;
  shown.player.PaintAgain(*surface);
  return Publish(*surface);
}

// ---- A whole figure painted in parts, one a worker, for the page to lay over each other. ----

// The figure "new" paints next: its code, not yet painted.
EMSCRIPTEN_KEEPALIVE int tavelune_next_code() {
  const std::optional<CodedFigure> next = TheShown().player.Next();
  if (!next) return kNoClock;
  TheShown().code = next->Code();
  return kPainted;
}

// Part `part` of `parts` of the figure of `code`: the first on black, the others on a clear
// layer, alpha 0 where it holds nothing, for the page to lay over the first in order, row by
// row within tavelune_spans. The player's figure stays as it was.
EMSCRIPTEN_KEEPALIVE int tavelune_paint_part(const char* code, double scale, int part, int parts) {
  int fault = kPainted;
  const auto figure = FigureNamed(code, &fault);
  if (!figure) return fault;
  RasterSurface* surface = SurfaceAt(scale);
  if (surface == nullptr || surface->Clear() == tavelune::Status::kFailed) return kNoMemory;
  Shown& shown = TheShown();
  shown.left = figure->directions;
  const std::unique_ptr<tavelune::RandomSource> random = figure->Random();
  if (!tavelune::PaintFigurePart(shown.left, *surface, *random, part, parts)) return kNoMemory;
  std::uint32_t* layer = surface->LayerPixels(part == 0 ? 0 : 1);
  const bool published = part == 0 ? shown.pixels.Publish(*surface, layer) : shown.pixels.PublishLayer(*surface, layer);
  shown.code = figure->Code();
  return published ? kPainted : kNoMemory;
}

// The figure of `code`, painted in parts by the page, is the figure shown: the next new one
// starts from `directions`, the bits the last part left.
EMSCRIPTEN_KEEPALIVE int tavelune_painted(const char* code, int directions, double now) {
  int fault = kPainted;
  const auto figure = FigureNamed(code, &fault);
  if (!figure) return fault;
  Shown& shown = TheShown();
  (void)shown.player.ShowPainted(*figure, tavelune::DirectionsOfBits(static_cast<std::uint8_t>(directions)), now);
  shown.left = shown.player.directions();
  return kPainted;
}

// ---- A picture to keep, a print among them. ----

// Rows [first, first + count) of the whole figure of `code` at `scale` (up to a print's
// largest), painted from its code apart from the show, whatever the show has painted of it:
// what the user keeps is always the figure its code names. A print is asked for a band at a
// time, so that the page never holds more; the band's surface is kept for the next.
EMSCRIPTEN_KEEPALIVE int tavelune_print_rows(const char* code, double scale, int first, int count) {
  int fault = kPainted;
  const auto figure = FigureNamed(code, &fault);
  if (!figure) return fault;
  Shown& shown = TheShown();
  const bool reused = shown.print && shown.print->Scale() == scale && shown.print_rows == count;
  if (reused) {
    tavelune::PaintRowsAt(*figure, *shown.print, first, tavelune::ProcessWorkers());
  } else {
    shown.print.reset();
    shown.picture.Release();
    const std::size_t side = std::size_t(RasterSurface::PrintSide(scale));
    if (!tavelune::CanAllocate(side * std::size_t(count) * 8 + (std::size_t{8} << 20))) return kNoMemory;
    shown.print = tavelune::PaintedRows(*figure, scale, first, count, tavelune::ProcessWorkers());
    shown.print_rows = count;
  }
  return shown.picture.Publish(*shown.print, shown.print->Bits()) ? kPainted : kNoMemory;
}

// The print's side, and the last band's RGBA bytes, row after row.
EMSCRIPTEN_KEEPALIVE int tavelune_print_side(double scale) { return RasterSurface::PrintSide(scale); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tavelune_print_pixels() { return TheShown().picture.Bytes(); }

// ---- What was painted last. ----

// The directions the last figure or part painted leaves, as bits.
EMSCRIPTEN_KEEPALIVE int tavelune_directions() { return tavelune::DirectionBits(TheShown().left); }
// How many of the figure's steps are painted; all of them once it is whole.
EMSCRIPTEN_KEEPALIVE int tavelune_steps() { return static_cast<int>(TheShown().player.Steps()); }
// Its code, its side in device pixels and its RGBA bytes, row after row.
EMSCRIPTEN_KEEPALIVE const char* tavelune_code() { return TheShown().code.c_str(); }
EMSCRIPTEN_KEEPALIVE int tavelune_side() { return TheShown().surface ? TheShown().surface->Width() : 0; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tavelune_pixels() { return TheShown().pixels.Bytes(); }
// After a part other than the first, where each row holds anything: begin and end, row after row.
EMSCRIPTEN_KEEPALIVE const std::int32_t* tavelune_spans() { return TheShown().pixels.Spans(); }

}  // extern "C"

#include "app/png_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/exit_status.h"
#include "figure/figure_picture.h"
#include "figure/unfolding_figure.h"
#include "image/print_png.h"
#include "image/print_size.h"
#include "runtime/runtime.h"
#include "surface/raster_surface.h"

using tavelune::RasterSurface;

namespace {

constexpr char kStandardOutput[] = "-";

// A name that asks for another format than PNG is refused rather than given PNG data under a
// misleading name: every usual image or video suffix. Pipes, devices and names without a
// suffix, or with one no format claims, take PNG.
std::string WrongFormat(const std::string& path) {
  static constexpr std::string_view kOtherFormats[] = {
      "jpg", "jpeg", "jpe",  "jfif", "gif",  "bmp",  "dib", "tif", "tiff", "webp", "ico",  "cur", "ppm", "pgm",
      "pbm", "pnm",  "xpm",  "xbm",  "svg",  "svgz", "avif", "heic", "heif", "jxl", "jp2", "tga", "qoi", "icns",
      "wbmp", "mp4", "webm", "mkv",  "apng", "avi",  "mov", "m4v", "ogv"};
  const std::size_t dot = path.find_last_of("./\\");
  if (dot == std::string::npos || path[dot] != '.') return {};
  std::string suffix = path.substr(dot + 1);
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (std::find(std::begin(kOtherFormats), std::end(kOtherFormats), suffix) == std::end(kOtherFormats)) return {};
  return path + " would be a ." + path.substr(dot + 1) + " file, but tavelune writes PNG only: name it .png";
}

// With --steps, a frame of the figure's unfolding: its first discs, as a watched figure shows them.
std::string WriteUnfoldedPng(const tavelune::CodedFigure& figure, const ProgramOptions& options) {
  const std::unique_ptr<RasterSurface> surface =
      tavelune::PaintedFigure(figure, options.scale.value_or(1), static_cast<long>(*options.steps));
  return tavelune::WriteSurfacePng(*surface, figure.Code(), tavelune::SurfaceDotsPerMetre(surface->Scale()),
                                   options.png);
}

// The whole figure, at its scale or as a print of a size, painted and written a band of rows
// at a time; 96 dots per inch at scale 1, as every PNG of a figure, or the print's own.
std::string WriteWholePng(const tavelune::CodedFigure& figure, const ProgramOptions& options) {
  double scale = options.scale.value_or(1);
  double ppi = 0;
  if (const std::optional<tavelune::PrintSize> size = tavelune::ParsePrintSize(options.size)) {
    ppi = options.ppi.value_or(tavelune::kPrintPpi);
    scale = double(size->Pixels(ppi)) / RasterSurface::kSize;
    if (size->in_pixels && !options.ppi) ppi = 0;  // pixels alone: a screen's resolution
  }
  if (ppi == 0) ppi = RasterSurface::kDotsPerInch * scale;
  return tavelune::WritePrintPng(figure, scale, tavelune::DotsPerMetre(ppi), options.png);
}

}  // namespace

int Flushed(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Complain(std::string("cannot write to standard output: ") + std::strerror(errno));
    return kExitFailed;
  }
  return status;
}

std::optional<tavelune::CodedFigure> TheFigureOrANewOne(const std::optional<tavelune::CodedFigure>& given) {
  if (given) return given;
  std::optional<tavelune::CodedFigure> figure;
  if (tavelune::NewFigure(tavelune::ProcessRuntime(), {}, figure) == tavelune::Status::kFailed || !figure) {
    Complain("the random source could not be seeded from the clock");
  }
  return figure;
}

int RunPng(const ProgramOptions& options) {
  if (const std::string wrong = WrongFormat(options.png); !wrong.empty()) {
    Complain(wrong);
    return kExitBadArguments;
  }
  const std::optional<tavelune::CodedFigure> figure = TheFigureOrANewOne(options.figure);
  if (!figure) return kExitFailed;
  const std::string why = options.steps ? WriteUnfoldedPng(*figure, options) : WriteWholePng(*figure, options);
  if (!why.empty()) {
    Complain("Cannot write " + (options.png == kStandardOutput ? std::string("standard output") : options.png) + ": " +
             why);
    return kExitFailed;
  }
  if (options.png != kStandardOutput) std::printf("%s\n", figure->Code().c_str());
  return Flushed(kExitOk);
}

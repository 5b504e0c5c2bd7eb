/*
 * Writes figures and painted surfaces as PNG through PngRows. WritePrintPng paints the print band
 * by band into one reused surface and hands each band to PngRows. WriteSurfacePng and
 * SurfacePngBytes write a whole surface in a single Add, to a file or to memory. Written files are
 * committed through SafeOutput only after Finish has succeeded.
 */
#include "image/print_png.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "figure/figure_picture.h"
#include "image/png_rows.h"
#include "keeping/safe_output.h"

namespace tavelune {

// 0.0254 metres is an inch, so 300 dpi is 11811.02, rounded to 11811.
int DotsPerMetre(double dots_per_inch) { return int(std::lround(dots_per_inch / 0.0254)); }

int SurfaceDotsPerMetre(double scale) {
  constexpr double kInchesPerMetre = 1 / 0.0254;
  return int(std::lround(RasterSurface::kDotsPerInch * kInchesPerMetre * scale));
}

std::string WritePrintPng(const CodedFigure& figure, double scale, int dots_per_metre, const std::string& path,
                          const PrintProgress& progress, WorkerPool& workers, long band_pixels) {
  const int side = RasterSurface::PrintSide(scale);
  // Rows per band, at least one. With a side of 500 and 3500 band pixels, each band is 7 rows, and
  // the last of the 72 bands is 500 − 497 = 3 rows.
  const int band = int(std::max(1L, band_pixels / std::max(1, side)));
  SafeOutput out;
  if (!out.Open(path)) return out.Reason();
  // A failure while writing the header is kept in png's reason and surfaces at the first Add.
  PngRows png(out, {side, side, dots_per_metre, {{kFigureCodeKey, figure.Code()}}});
  try {
    std::unique_ptr<RasterSurface> rows;
    for (int top = 0; top < side; top += band) {
      // The first band creates the surface; each later band is repainted into that same surface.
      if (rows) PaintRowsAt(figure, *rows, top, workers);
      else rows = PaintedRows(figure, scale, top, band, workers);
      if (!png.Add(rows->Bits(), std::min(band, side - top))) return png.Reason();
      // Progress is told the rows done after this band, capped at the side.
      if (progress && !progress(std::min(side, top + band), side)) return kPrintStopped;
    }
  } catch (const std::bad_alloc&) {
    return "there is not enough memory for a band of the print";
  }
  if (!png.Finish()) return png.Reason();
  return out.Commit() ? std::string() : out.Reason();
}

namespace {

PngRows::Header SurfaceHeader(const RasterSurface& surface, const std::string& code, int dots_per_metre) {
  PngRows::Header header{surface.Width(), surface.Height(), dots_per_metre, {}};
  // An empty code writes no text chunk.
  if (!code.empty()) header.texts.emplace_back(kFigureCodeKey, code);
  return header;
}

}  // namespace

std::string WriteSurfacePng(const RasterSurface& surface, const std::string& code, int dots_per_metre,
                            const std::string& path) {
  SafeOutput out;
  if (!out.Open(path)) return out.Reason();
  PngRows png(out, SurfaceHeader(surface, code, dots_per_metre));
  if (!png.Add(surface.Bits(), surface.Height()) || !png.Finish()) return png.Reason();
  return out.Commit() ? std::string() : out.Reason();
}

std::string SurfacePngBytes(const RasterSurface& surface, const std::string& code) {
  std::string bytes;
  PngRows png(bytes, SurfaceHeader(surface, code, SurfaceDotsPerMetre(surface.Scale())));
  // Writing to memory cannot fail, so an empty result comes only from the compressor.
  if (!png.Add(surface.Bits(), surface.Height()) || !png.Finish()) return {};
  return bytes;
}

}  // namespace tavelune

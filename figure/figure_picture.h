#pragma once

#include <memory>
#include <optional>

#include "figure/directions.h"
#include "figure/figure_code.h"
#include "figure/unfolding_figure.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "surface/raster_surface.h"

namespace tavelune {

// What every figure is painted on: a black surface of RasterSurface::kSize at `scale`, that
// fills its discs. May throw std::bad_alloc.
std::unique_ptr<RasterSurface> FigureSurface(double scale);

// The one way from a figure to its pixels, for everything that keeps or shows a figure apart
// from the show itself (a PNG, a copy, a thumbnail, a wallpaper, a video's frames, the page's
// Save): `figure` on a FigureSurface of `scale`, whole, or its first `steps` discs as a
// watched figure shows them. May throw std::bad_alloc.
std::unique_ptr<RasterSurface> PaintedFigure(const CodedFigure& figure, double scale,
                                             long steps = UnfoldingFigure::kSteps,
                                             WorkerPool& workers = ProcessWorkers());

// Device rows [first, first + count) of the whole `figure` at `scale`, up to
// RasterSurface::kMaxPrintScale, each pixel as PaintedFigure's surface would hold it: a print
// too large to hold whole, painted a band at a time. May throw std::bad_alloc.
std::unique_ptr<RasterSurface> PaintedRows(const CodedFigure& figure, double scale, int first, int count,
                                           WorkerPool& workers = ProcessWorkers());
// The next band: `rows`, made by PaintedRows, moved to the print's row `first` and painted.
void PaintRowsAt(const CodedFigure& figure, RasterSurface& rows, int first, WorkerPool& workers = ProcessWorkers());

// The one way to a new figure: the random source seeded from the clock, for a figure that
// starts from `directions`, kept in `figure` (nothing for a random source whose figures have
// no code). Where the clock fails, nothing changes.
Status NewFigure(Runtime runtime, const Directions& directions, std::optional<CodedFigure>& figure);

}  // namespace tavelune

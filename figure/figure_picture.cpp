/*
 * Paints coded figures onto raster surfaces, either whole, as a prefix of their discs, or as
 * horizontal bands of a large print. It also draws a new figure from a clock-seeded random source.
 * Every path sets a solid fill before painting, so band pixels match the whole surface's.
 */
#include "figure/figure_picture.h"

#include "figure/draw_figure.h"

namespace tavelune {

std::unique_ptr<RasterSurface> FigureSurface(double scale) {
  auto surface = std::make_unique<RasterSurface>(RasterSurface::kSize, RasterSurface::kSize, scale);
  (void)surface->SetFillSolid();  // a raster surface is black when made, and always takes a solid fill
  return surface;
}

std::unique_ptr<RasterSurface> PaintedFigure(const CodedFigure& figure, double scale, long steps,
                                             WorkerPool& workers) {
  std::unique_ptr<RasterSurface> surface = FigureSurface(scale);
  // At or beyond the full step count, the whole figure is painted through the worker pool. Fewer
  // steps replay the unfolding sequence on this thread, as a watched figure shows them.
  if (steps >= UnfoldingFigure::kSteps) {
    (void)RepaintFigure(figure, *surface, workers);
  } else {
    UnfoldingFigure(figure).PaintUpTo(steps, *surface);
  }
  return surface;
}

std::unique_ptr<RasterSurface> PaintedRows(const CodedFigure& figure, double scale, int first, int count,
                                           WorkerPool& workers) {
  std::unique_ptr<RasterSurface> rows = RasterSurface::Rows(scale, first, count);
  (void)rows->SetFillSolid();
  (void)RepaintFigure(figure, *rows, workers);
  return rows;
}

void PaintRowsAt(const CodedFigure& figure, RasterSurface& rows, int first, WorkerPool& workers) {
  // The band's buffer is reused: moving it to a new first row lets the same surface paint the next
  // band.
  rows.MoveToRow(first);
  (void)RepaintFigure(figure, rows, workers);
}

Status NewFigure(Runtime runtime, const Directions& directions, std::optional<CodedFigure>& figure) {
  if (ReseedFromClock(runtime) == Status::kFailed) return Status::kFailed;
  figure = FigureAt(runtime.random, directions);
  return Status::kOk;
}

}  // namespace tavelune

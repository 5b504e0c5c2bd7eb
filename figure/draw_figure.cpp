#include "figure/draw_figure.h"

#include "figure/figure_constants.h"
#include "figure/figure_picture.h"
#include "figure/figure_steps.h"
#include "figure/parallel_painting.h"
#include "surface/raster_surface.h"

namespace tavelune {

Status DrawFigure(Directions& directions, DrawingSurface& surface, Runtime runtime, std::optional<CodedFigure>* figure,
                  WorkerPool& workers) {
  std::optional<CodedFigure> painted;
  if (NewFigure(runtime, directions, painted) == Status::kFailed) return Status::kFailed;
  if (figure) *figure = painted;
  PaintFigure(directions, surface, runtime.random, workers);
  return Status::kOk;
}

void PaintFigure(Directions& directions, DrawingSurface& surface, RandomSource& random, WorkerPool& workers) {
  // A raster surface's processor paths are the whole figure's: its painter's and its sines'.
  auto* raster = dynamic_cast<RasterSurface*>(&surface);
  if (raster) {
    raster->ReserveLayersFor(workers.Size());
    // On one core a solid figure goes straight to the painter, as the layers do.
    if (PaintFigureInLayers(directions, *raster, random, workers) ||
        PaintFigureInBands(directions, *raster, random, workers) ||
        PaintFigurePart(directions, *raster, random, 0, 1)) {
      return;
    }
  }
  FigureSteps steps(directions, random, raster ? raster->Paths().sines : SinesPath());
  StepBlock block;
  while (steps.Next(block)) PaintSteps(block, 0, block.size, surface);
}

void PaintSteps(const StepBlock& block, int first, int end, DrawingSurface& surface) {
  block.ForEachDisc(first, end, [&surface](float x, float y, Colour colour) {
    // A failing surface call is skipped on its own; the figure goes on.
    (void)surface.SetFillColor(colour);
    (void)surface.DrawCircle(x, y, figure::kDiscRadius, colour);
  });
}

Directions RepaintFigure(const CodedFigure& figure, DrawingSurface& surface, WorkerPool& workers) {
  const std::unique_ptr<RandomSource> random = figure.Random();
  Directions directions = figure.directions;
  PaintFigure(directions, surface, *random, workers);
  return directions;
}

}  // namespace tavelune

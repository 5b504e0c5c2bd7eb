#pragma once

#include <optional>

#include "figure/directions.h"
#include "figure/figure_code.h"
#include "figure/step_block.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "surface/drawing_surface.h"

namespace tavelune {

// Paints one figure, five strokes of 100,000 discs, over what `surface` holds, reading and
// turning `directions` as it goes. It reseeds the random source from the clock first; only
// a failure of that is returned. A failing surface call is skipped and the figure goes on.
// Where `figure` is given, the figure painted is kept there (nothing for a random source
// whose figures have no code).
Status DrawFigure(Directions& directions, DrawingSurface& surface, Runtime runtime,
                  std::optional<CodedFigure>* figure = nullptr, WorkerPool& workers = ProcessWorkers());

// The figure after its reseed: what DrawFigure paints once the random source is seeded.
// A raster surface with a solid fill is painted on the cores of `workers`.
void PaintFigure(Directions& directions, DrawingSurface& surface, RandomSource& random,
                 WorkerPool& workers = ProcessWorkers());

// Paints the block's steps from `first` up to `end`, one disc each, in order.
void PaintSteps(const StepBlock& block, int first, int end, DrawingSurface& surface);

// The same figure again, the same discs in the same order; returns the directions the
// figure leaves.
Directions RepaintFigure(const CodedFigure& figure, DrawingSurface& surface, WorkerPool& workers = ProcessWorkers());

}  // namespace tavelune

#pragma once

#include "figure/directions.h"
#include "runtime/random_source.h"
#include "runtime/worker_pool.h"
#include "surface/raster_surface.h"

namespace tavelune {

// The figure that PaintFigure paints, with the same pixels, on the workers' cores, in one of
// two ways that leave the fill colour of the figure's last disc:
//
// In layers: the figure's steps are cut into consecutive parts, one for each of the surface's
// layers while there are workers; each worker paints its part's discs in order on a layer of
// its own, and the layers are then laid over the surface in order, every worker merging rows
// of its own. A worker first takes the steps before its part without placing or painting
// them, which costs about a tenth as much as painting them, so the earlier parts are the
// longer. The arithmetic is done once.
//
// In bands, for surfaces too large to keep layers for: every worker computes the whole
// figure and paints every disc within a band of rows of its own. The arithmetic is done on
// every core, so this pays only where painting outweighs computing.
//
// Nothing that one worker writes is read by another until it is done. Each returns false,
// with nothing painted nor drawn from `random`, where the surface's fill is not solid (the
// discs are then not of one colour) or the pool has a single worker; the layers, where the
// surface has no layer but itself; the bands, where it has fewer than `fewest_pixels`.
bool PaintFigureInLayers(Directions& directions, RasterSurface& surface, RandomSource& random, WorkerPool& workers);

// Without layers, surfaces of fewer device pixels than this are painted on one core: a
// 1000 x 1000 figure gains a fifth on two cores, and one of 4000 x 4000 two thirds.
inline constexpr long kBandedPixels = 1000L * 1000;
bool PaintFigureInBands(Directions& directions, RasterSurface& surface, RandomSource& random, WorkerPool& workers,
                        long fewest_pixels = kBandedPixels);

// Part `part` of `parts` of the figure that `random` begins, cut as the layers are, painted
// alone: on the surface itself for the first part, else on layer 1, for another thread or
// process to lay the parts over each other in order. `directions` are turned as the steps up to
// the part's end turn them: after the last part, those the whole figure leaves; the fill colour
// is its last disc's. One part of one is the whole figure on one core. False, with nothing
// painted, where the fill is not solid or there is no memory for the layer.
bool PaintFigurePart(Directions& directions, RasterSurface& surface, RandomSource& random, int part, int parts);

// Where each of `parts` parts of the figure's `steps` steps begins, and, last, `steps`: the
// parts are cut so that every worker, skipping the steps before its part at `skip_cost` times
// the cost of painting one, is done at about the same time.
void CutIntoParts(int steps, int parts, double skip_cost, int* starts);
inline constexpr double kSkipCost = 0.1;

}  // namespace tavelune

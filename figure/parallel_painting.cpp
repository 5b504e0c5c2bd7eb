#include "figure/parallel_painting.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "figure/figure_steps.h"
#include "figure/step_block.h"

namespace tavelune {

void CutIntoParts(int steps, int parts, double skip_cost, int* starts) {
  // Part k is n(k) = n(0) - skip_cost * (the steps before it), so the steps before part k
  // come to n(0) (1 - (1 - skip_cost)^k) / skip_cost.
  // Skipping that costs nothing cuts equal parts.
  const double kept = 1 - skip_cost;
  for (int k = 0; k <= parts; ++k) {
    const double share = skip_cost > 0 ? (1 - std::pow(kept, k)) / (1 - std::pow(kept, parts)) : double(k) / parts;
    starts[k] = static_cast<int>(std::lround(steps * share));
  }
}

namespace {

// What one worker's part leaves, on a cache line of its own.
struct alignas(64) PartEnd {
  Directions directions;
  Colour last{};
  bool painted = false;
};

enum class Split { kLayers, kBands };

// One figure on the workers; a worker past the last part only merges.
template <Split kSplit>
struct SplitFigure {
  const DrawnStrokes& strokes;
  const Directions& start;
  RasterSurface& surface;
  int parts;
  int mergers;
  int starts[kMaxWorkers + 1];
  PartEnd ends[kMaxWorkers];

  // Everything a worker writes is its own until it is done: a line of memory written by one
  // core and read by another goes back and forth between them, and slows both.
  void Paint(int part) {
    Directions directions = start;
    RasterSurface& raster = surface;
    FigureSteps steps(directions, strokes, raster.Paths().sines);
    if constexpr (kSplit == Split::kLayers) steps.Only(starts[part], starts[part + 1]);
    const RasterSurface::Band rows{part, parts};
    StepBlock block;
    Colour colour{};
    bool painted = false;
    while (steps.Next(block)) {
      block.ForEachDisc([&](float x, float y, Colour c) {
        if constexpr (kSplit == Split::kLayers) {
          raster.PaintFigureDisc(x, y, c, part);
        } else {
          raster.PaintFigureDisc(x, y, c, rows);
        }
        colour = c;
        painted = true;
      });
    }
    ends[part] = {directions, colour, painted};
  }

  void Merge(int worker) {
    const long rows = surface.Height();
    surface.MergeLayers(int(rows * worker / mergers), int(rows * (worker + 1) / mergers));
  }

  static void PaintPart(void* context, int worker) {
    auto& figure = *static_cast<SplitFigure*>(context);
    if (worker < figure.parts) figure.Paint(worker);
  }
  static void MergeRows(void* context, int worker) { static_cast<SplitFigure*>(context)->Merge(worker); }

  // The directions the whole figure leaves, and the fill colour its last disc set, as the
  // disc-by-disc calls leave it.
  void Finish(Directions& directions) const {
    directions = ends[parts - 1].directions;
    for (int part = parts - 1; part >= 0; --part) {
      if (!ends[part].painted) continue;
      (void)surface.SetFillColor(ends[part].last);
      break;
    }
  }
};

void DrawStrokes(DrawnStrokes& strokes, RandomSource& random) {
  for (Stroke& stroke : strokes) stroke = Stroke::Draw(random);
}

}  // namespace

bool PaintFigureInLayers(Directions& directions, RasterSurface& surface, RandomSource& random, WorkerPool& workers) {
  const int parts = std::min({workers.Size(), surface.Layers(), kMaxWorkers});
  if (parts < 2 || !surface.FillSolid()) return false;
  DrawnStrokes strokes;
  DrawStrokes(strokes, random);
  SplitFigure<Split::kLayers> figure{strokes, directions, surface, parts, workers.Size(), {}, {}};
  CutIntoParts(FigureSteps::kSteps, parts, kSkipCost, figure.starts);
  workers.Run(&figure.PaintPart, &figure);
  workers.Run(&figure.MergeRows, &figure);
  figure.Finish(directions);
  return true;
}

bool PaintFigurePart(Directions& directions, RasterSurface& surface, RandomSource& random, int part, int parts) {
  parts = std::clamp(parts, 1, kMaxWorkers);
  if (part < 0 || part >= parts || !surface.FillSolid()) return false;
  const int layer = part == 0 ? 0 : 1;
  if (!surface.TryReserveLayers(layer + 1)) return false;
  DrawnStrokes strokes;
  DrawStrokes(strokes, random);
  int starts[kMaxWorkers + 1];
  CutIntoParts(FigureSteps::kSteps, parts, kSkipCost, starts);
  FigureSteps steps(directions, strokes, surface.Paths().sines);
  steps.Only(starts[part], starts[part + 1]);
  StepBlock block;
  std::optional<Colour> last;
  while (steps.Next(block)) {
    block.ForEachDisc([&](float x, float y, Colour c) {
      surface.PaintFigureDisc(x, y, c, layer);
      last = c;
    });
  }
  if (last) (void)surface.SetFillColor(*last);
  return true;
}

bool PaintFigureInBands(Directions& directions, RasterSurface& surface, RandomSource& random, WorkerPool& workers,
                        long fewest_pixels) {
  const int parts = std::min(workers.Size(), kMaxWorkers);
  if (long(surface.Width()) * surface.Height() < fewest_pixels || !surface.FillSolid() || parts < 2) return false;
  DrawnStrokes strokes;
  DrawStrokes(strokes, random);
  SplitFigure<Split::kBands> figure{strokes, directions, surface, parts, workers.Size(), {}, {}};
  workers.Run(&figure.PaintPart, &figure);
  figure.Finish(directions);
  return true;
}

}  // namespace tavelune

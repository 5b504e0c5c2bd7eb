/*
 * Paints a figure's discs across calls, a block at a time: steps_ fills block_, next_ marks its
 * first unpainted step, and done_ counts the steps painted. StepsDue turns elapsed time into a
 * target for PaintUpTo, and Skip computes the rest unpainted so that directions_ end as the whole
 * figure leaves them.
 */
#include "figure/unfolding_figure.h"

#include <algorithm>
#include <cmath>

namespace tavelune {

UnfoldingFigure::UnfoldingFigure(const CodedFigure& figure)
    : random_(figure.Random()), directions_(figure.directions), steps_(directions_, *random_) {
  // Empty, so the first NextBlockIfDue fetches a block.
  block_.size = 0;
}

bool UnfoldingFigure::NextBlockIfDue() {
  if (next_ < block_.size) return true;
  next_ = 0;
  return steps_.Next(block_);
}

void UnfoldingFigure::PaintUpTo(long steps, DrawingSurface& surface) {
  steps = std::min(steps, kSteps);
  while (done_ < steps && NextBlockIfDue()) {
    // Stops at the block's end or at the target, whichever comes first: with 6 steps left in the
    // block and 10 due, end is next_ + 6.
    const int end = next_ + static_cast<int>(std::min<long>(block_.size - next_, steps - done_));
    PaintSteps(block_, next_, end, surface);
    done_ += end - next_;
    next_ = end;
  }
}

long UnfoldingFigure::StepsDue(double elapsed, double seconds, long budget) const {
  const double share = seconds > 0 ? std::clamp(elapsed / seconds, 0.0, 1.0) : 1.0;
  return std::min(static_cast<long>(std::ceil(kSteps * share)), done_ + budget);
}

void UnfoldingFigure::Skip() {
  // The directions turn as the blocks are computed; the rest of this block has been.
  next_ = block_.size;
  while (steps_.Next(block_)) {
  }
  next_ = block_.size = 0;
  done_ = kSteps;
}

}  // namespace tavelune

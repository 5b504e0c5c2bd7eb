#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "figure/directions.h"
#include "figure/figure_code.h"
#include "figure/unfolding_figure.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "surface/drawing_surface.h"

namespace tavelune {

// The show, as every front end gives it: figure after figure on one surface, the directions
// carried from each to the next; each painted at once or unfolding as the user watches; after
// a pause, the next on its own in a slideshow; and the figures shown, gone through again.
//
// The front end owns the surface and the clock: it passes the surface to every call and the
// time now, in seconds on a steady clock, and calls Frame() again at NextCall(). An answer
// says what the front end has to show again.
class FigurePlayer {
 public:
  static constexpr long kSteps = UnfoldingFigure::kSteps;
  static constexpr double kFrameSeconds = UnfoldingFigure::kFrameMilliseconds / 1000.0;
  static constexpr double kNever = std::numeric_limits<double>::infinity();
  // The history's oldest figures go beyond this many, so that a screensaver running for
  // weeks keeps a bounded list.
  static constexpr std::size_t kHistoryLength = 10000;

  enum class Fault {
    kNone,
    kNotCleared,  // the surface could not be cleared
    kNoSeed,      // the random source could not be seeded from the clock
  };
  struct Answer {
    Fault fault = Fault::kNone;  // where there is one, the surface and the figure are as they were
    bool painted = false;        // the surface holds more of the figure, or another one
    bool new_figure = false;     // another figure: its code, and the ends of the history, have changed
    bool completed = false;      // the figure became whole
  };

  // What a front end shows of the show, copied whole: a front end that paints on another
  // thread reads this, taken while nothing is painted, and never the player itself.
  struct Shown {
    std::optional<CodedFigure> figure;  // the figure on the surface, whole or unfolding
    bool unfolding = false;
    long steps = kSteps;  // how many of its discs are painted
    Directions directions;  // those the next figure starts from
    bool can_go_back = false;
    bool can_go_forward = false;
    double watch_seconds = 0;
    double slideshow_seconds = 0;
    double next_call = kNever;
  };

  FigurePlayer(Runtime runtime, WorkerPool& workers);
  Shown Snapshot() const;

  // Each figure unfolds over `seconds`; 0 paints each at once, and completes at once one that
  // is unfolding.
  Answer Watch(double seconds, DrawingSurface& surface, double now);
  double WatchSeconds() const { return watch_seconds_; }
  // A new figure `seconds` after the last became whole, counted from `now` for one that is
  // whole already; 0 ends the slideshow.
  void Slideshow(double seconds, double now);
  double SlideshowSeconds() const { return slideshow_seconds_; }
  // The slideshow's next figures come from `figures`, in an order shuffled through the random
  // source anew each round, instead of new ones; an empty list goes back to new ones.
  void Playlist(std::vector<CodedFigure> figures);

  // A new figure, seeded from the clock. It starts from the directions the whole of the last
  // figure leaves, even while that is still unfolding.
  Answer New(DrawingSurface& surface, double now);
  // The figure New would paint next, from the clock's seed and the directions the last figure
  // leaves, without painting it: for a front end that paints it elsewhere and then tells the
  // player with ShowPainted. Nothing where the clock fails.
  std::optional<CodedFigure> Next();
  // `figure`, painted whole by the front end itself, is the figure shown; the next starts
  // from `left`, the directions the whole of it leaves.
  Answer ShowPainted(const CodedFigure& figure, const Directions& left, double now);
  // The figure `figure`, painted at once or unfolding; it hands its directions on.
  Answer Show(const CodedFigure& figure, DrawingSurface& surface, double now);
  // A new figure where `figure` is nothing; the playlist's next, where there is one.
  Answer ShowOrNew(const std::optional<CodedFigure>& figure, DrawingSurface& surface, double now);
  // The figures shown before and after this one, painted again at once. A figure shown
  // after going back drops those that stood ahead, as a browser does.
  Answer Back(DrawingSurface& surface, double now);
  Answer Forward(DrawingSurface& surface, double now);
  // `figure` reached as a browser's history reaches it: gone back or forward to where it
  // stands just behind or ahead of the figure shown, else shown as Show shows it.
  Answer Revisit(const CodedFigure& figure, DrawingSurface& surface, double now);
  bool CanGoBack() const { return shown_ > 0; }
  bool CanGoForward() const { return shown_ + 1 < history_.size(); }
  // The rest of an unfolding figure at once.
  Answer Complete(DrawingSurface& surface, double now);

  // What is due by `now`: the unfolding figure's next frame, or the slideshow's next figure.
  Answer Frame(DrawingSurface& surface, double now);
  // When Frame() is next due; kNever while nothing is.
  double NextCall() const;

  // The figure on the surface again on `fresh`, a new surface (of another scale, say): as far
  // as it had unfolded, going on from there on `fresh`.
  void PaintAgain(DrawingSurface& fresh);

  // The figure on the surface; nothing before the first, or for a figure whose random
  // source has no code.
  const std::optional<CodedFigure>& Figure() const { return figure_; }
  bool Unfolding() const { return unfolding_ != nullptr; }
  long Steps() const { return unfolding_ ? unfolding_->Steps() : kSteps; }
  // The directions the steps painted so far leave: those the next figure starts from.
  const Directions& directions() const { return directions_; }

 private:
  Answer GoTo(std::size_t index, DrawingSurface& surface, double now);
  Answer Paint(const CodedFigure& figure, DrawingSurface& surface, double now, bool may_unfold);
  Answer Begin(const CodedFigure& figure, double now);
  Answer Completed(Answer answer, double now);
  void FinishUnfolding();
  void Remember();
  void ShufflePlaylist();
  Answer ShowNextOfPlaylist(DrawingSurface& surface, double now);
  std::size_t RandomBelow(std::size_t n);  // uniform in [0, n), n > 0

  Runtime runtime_;
  WorkerPool& workers_;
  Directions directions_;
  std::optional<CodedFigure> figure_;
  std::unique_ptr<UnfoldingFigure> unfolding_;
  double unfolding_began_ = 0;
  double last_frame_ = 0;
  double completed_at_ = 0;
  double watch_seconds_ = 0;
  double slideshow_seconds_ = 0;
  std::vector<CodedFigure> playlist_;
  std::size_t next_in_playlist_ = 0;
  std::vector<CodedFigure> history_;
  std::size_t shown_ = 0;  // the index in history_ of the figure on the surface
};

}  // namespace tavelune

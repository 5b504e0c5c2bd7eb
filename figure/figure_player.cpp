/*
 * Drives the show: one surface, a current figure, a history and an optional playlist, with the
 * time supplied by the caller. Each call that changes the figure first ends any unfolding one, so
 * directions_ holds what the whole previous figure leaves. It then either paints at once or starts
 * an UnfoldingFigure, which later Frame calls advance. Completed stamps completed_at_, from which
 * NextCall schedules the slideshow. Remember appends to history_, while GoTo only moves shown_.
 */
#include "figure/figure_player.h"

#include <algorithm>

#include "figure/draw_figure.h"
#include "figure/figure_picture.h"

namespace tavelune {

FigurePlayer::FigurePlayer(Runtime runtime, WorkerPool& workers) : runtime_(runtime), workers_(workers) {}

FigurePlayer::Shown FigurePlayer::Snapshot() const {
  return {figure_,          Unfolding(), Steps(),           directions_,       CanGoBack(),
          CanGoForward(), watch_seconds_, slideshow_seconds_, NextCall()};
}

FigurePlayer::Answer FigurePlayer::Watch(double seconds, DrawingSurface& surface, double now) {
  // A positive value leaves an unfolding figure running, and Frame reads watch_seconds_ each time.
  // Only 0 completes it here.
  watch_seconds_ = std::max(0.0, seconds);
  if (watch_seconds_ > 0 || !unfolding_) return {};
  return Complete(surface, now);
}

void FigurePlayer::Slideshow(double seconds, double now) {
  slideshow_seconds_ = std::max(0.0, seconds);
  // An unfolding figure stamps completed_at_ itself when it becomes whole, so only an
  // already-whole figure restarts the pause here.
  if (!unfolding_) completed_at_ = now;
}

void FigurePlayer::Playlist(std::vector<CodedFigure> figures) {
  playlist_ = std::move(figures);
  ShufflePlaylist();
}

// Fisher and Yates's shuffle, every order alike, for each round of the playlist; where the
// round would begin with the figure shown, that one trades places with another at random,
// which leaves every order that does not begin with it alike.
void FigurePlayer::ShufflePlaylist() {
  // Swaps each slot from the end with one at or before it. For example, with three figures, i=3
  // swaps slot 2 with RandomBelow(3), then i=2 swaps slot 1 with RandomBelow(2).
  for (std::size_t i = playlist_.size(); i > 1; --i) std::swap(playlist_[i - 1], playlist_[RandomBelow(i)]);
  if (playlist_.size() > 1 && figure_ && playlist_[0].Code() == figure_->Code()) {
    // 1 + RandomBelow(size - 1) picks slots 1 to size - 1, so the shown figure cannot open the
    // round.
    std::swap(playlist_[0], playlist_[1 + RandomBelow(playlist_.size() - 1)]);
  }
  next_in_playlist_ = 0;
}

std::size_t FigurePlayer::RandomBelow(std::size_t n) {
  // The clamp keeps a product that rounds up to n in range. For example, n = 4 with a draw of 0.6
  // gives 2.4, truncated to 2.
  return std::min(n - 1, static_cast<std::size_t>(runtime_.random.Next() * static_cast<float>(n)));
}

std::optional<CodedFigure> FigurePlayer::Next() {
  // Ending the unfolding updates directions_, so the returned figure starts where the whole
  // current one ends. Nothing is painted or remembered.
  FinishUnfolding();
  std::optional<CodedFigure> next;
  (void)NewFigure(runtime_, directions_, next);  // nothing where the clock fails
  return next;
}

FigurePlayer::Answer FigurePlayer::ShowPainted(const CodedFigure& figure, const Directions& left, double now) {
  FinishUnfolding();
  figure_ = figure;
  directions_ = left;
  Remember();
  return Completed({Fault::kNone, true, true}, now);
}

FigurePlayer::Answer FigurePlayer::New(DrawingSurface& surface, double now) {
  FinishUnfolding();  // the rest computed: the next figure starts from the directions it leaves
  // The seed first, so that a clock that fails leaves the surface as it was.
  std::optional<CodedFigure> next;
  if (NewFigure(runtime_, directions_, next) == Status::kFailed) {
    completed_at_ = now;  // a slideshow tries again after its pause
    return {Fault::kNoSeed};
  }
  // A failed clear returns before figure_ or the history change.
  if (surface.Clear() == Status::kFailed) return {Fault::kNotCleared};
  figure_ = next;
  Remember();
  // A figure without a code (next empty) is painted at once even while watching.
  if (next && watch_seconds_ > 0) return Begin(*next, now);
  PaintFigure(directions_, surface, runtime_.random, workers_);
  return Completed({Fault::kNone, true, true}, now);
}

FigurePlayer::Answer FigurePlayer::Show(const CodedFigure& figure, DrawingSurface& surface, double now) {
  FinishUnfolding();
  const Answer answer = Paint(figure, surface, now, true);
  if (answer.fault == Fault::kNone) Remember();
  return answer;
}

FigurePlayer::Answer FigurePlayer::ShowOrNew(const std::optional<CodedFigure>& figure, DrawingSurface& surface,
                                             double now) {
  if (figure) return Show(*figure, surface, now);
  return playlist_.empty() ? New(surface, now) : ShowNextOfPlaylist(surface, now);
}

FigurePlayer::Answer FigurePlayer::ShowNextOfPlaylist(DrawingSurface& surface, double now) {
  // A spent round reshuffles and restarts at index 0.
  if (next_in_playlist_ == playlist_.size()) ShufflePlaylist();
  return Show(playlist_[next_in_playlist_++], surface, now);
}

FigurePlayer::Answer FigurePlayer::Back(DrawingSurface& surface, double now) {
  return CanGoBack() ? GoTo(shown_ - 1, surface, now) : Answer{};
}

FigurePlayer::Answer FigurePlayer::Forward(DrawingSurface& surface, double now) {
  return CanGoForward() ? GoTo(shown_ + 1, surface, now) : Answer{};
}

FigurePlayer::Answer FigurePlayer::Revisit(const CodedFigure& figure, DrawingSurface& surface, double now) {
  // Behind is checked first, so a figure standing on both sides is reached by going back.
  if (CanGoBack() && history_[shown_ - 1] == figure) return Back(surface, now);
  if (CanGoForward() && history_[shown_ + 1] == figure) return Forward(surface, now);
  return Show(figure, surface, now);
}

FigurePlayer::Answer FigurePlayer::GoTo(std::size_t index, DrawingSurface& surface, double now) {
  FinishUnfolding();
  // Passing false paints history moves whole even while watching. shown_ moves only when painting
  // succeeds, and history_ is left as it is.
  const Answer answer = Paint(history_[index], surface, now, false);
  if (answer.fault == Fault::kNone) shown_ = index;
  return answer;
}

// `figure` on a clear surface: unfolding where that is asked for and watching, else at once.
FigurePlayer::Answer FigurePlayer::Paint(const CodedFigure& figure, DrawingSurface& surface, double now,
                                         bool may_unfold) {
  if (surface.Clear() == Status::kFailed) return {Fault::kNotCleared};
  figure_ = figure;
  if (may_unfold && watch_seconds_ > 0) return Begin(figure, now);
  directions_ = RepaintFigure(figure, surface, workers_);
  return Completed({Fault::kNone, true, true}, now);
}

FigurePlayer::Answer FigurePlayer::Begin(const CodedFigure& figure, double now) {
  unfolding_ = std::make_unique<UnfoldingFigure>(figure);
  directions_ = figure.directions;
  // Setting last_frame_ to now makes NextCall due one frame later.
  unfolding_began_ = last_frame_ = now;
  return {Fault::kNone, true, true};
}

FigurePlayer::Answer FigurePlayer::Completed(Answer answer, double now) {
  answer.completed = true;
  completed_at_ = now;
  return answer;
}

FigurePlayer::Answer FigurePlayer::Complete(DrawingSurface& surface, double now) {
  if (!unfolding_) return {};
  unfolding_->PaintUpTo(kSteps, surface);
  FinishUnfolding();
  return Completed({Fault::kNone, true, false}, now);
}

FigurePlayer::Answer FigurePlayer::Frame(DrawingSurface& surface, double now) {
  if (unfolding_) {
    last_frame_ = now;
    // Steps due for the elapsed time, capped at kMostStepsPerFrame beyond those already painted.
    const long due = unfolding_->StepsDue(now - unfolding_began_, watch_seconds_, UnfoldingFigure::kMostStepsPerFrame);
    unfolding_->PaintUpTo(due, surface);
    // Updated every frame, so directions_ matches the discs painted so far.
    directions_ = unfolding_->directions();
    if (!unfolding_->Complete()) return {Fault::kNone, true, false};
    unfolding_.reset();
    return Completed({Fault::kNone, true, false}, now);
  }
  // When not unfolding, only the slideshow can be due, and kNever keeps this check true while it
  // is off.
  if (now < NextCall()) return {};
  return playlist_.empty() ? New(surface, now) : ShowNextOfPlaylist(surface, now);
}

double FigurePlayer::NextCall() const {
  if (unfolding_) return last_frame_ + kFrameSeconds;
  if (slideshow_seconds_ > 0) return completed_at_ + slideshow_seconds_;
  return kNever;
}

void FigurePlayer::PaintAgain(DrawingSurface& fresh) {
  if (unfolding_) {
    // A fresh UnfoldingFigure replays the same number of steps onto `fresh`. unfolding_began_ is
    // kept, so the schedule goes on from where it was.
    auto again = std::make_unique<UnfoldingFigure>(*figure_);
    again->PaintUpTo(unfolding_->Steps(), fresh);
    unfolding_ = std::move(again);
  } else if (figure_) {
    (void)RepaintFigure(*figure_, fresh, workers_);
  }
}

// Ends the unfolding figure, if any: what is not yet painted is computed, so that the
// directions are those the whole figure leaves.
void FigurePlayer::FinishUnfolding() {
  if (!unfolding_) return;
  // Computes the remaining steps without painting them.
  unfolding_->Skip();
  directions_ = unfolding_->directions();
  unfolding_.reset();
}

void FigurePlayer::Remember() {
  if (!figure_) return;
  // Drops the figures ahead of shown_, and the empty check keeps resize from inserting a default
  // figure. For example, with three figures and shown_ 0, the history resizes to 1, pushes, and
  // shown_ becomes 1.
  if (!history_.empty()) history_.resize(shown_ + 1);
  history_.push_back(*figure_);
  if (history_.size() > kHistoryLength) history_.erase(history_.begin());
  shown_ = history_.size() - 1;
}

}  // namespace tavelune

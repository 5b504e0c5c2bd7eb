/*
 * Serialises player calls on the front end's thread. Play and PaintAgainAt hand a call to PlayOn,
 * which starts one painter thread on back_. The painter posts Painted back, which joins the
 * thread, swaps back_ for the shown surface, reports, and then drains pending_. Anything asked for
 * while the painter runs is queued and replayed in order.
 */
#include "figure/background_player.h"

#include <algorithm>

#include <exception>
#include <new>
#include <utility>

#include "figure/figure_picture.h"

namespace tavelune {

BackgroundPlayer::BackgroundPlayer(Runtime runtime, WorkerPool& workers, Host host)
    : player_(runtime, workers), host_(std::move(host)) {}

BackgroundPlayer::~BackgroundPlayer() {
  if (painter_.joinable()) painter_.join();
}

void BackgroundPlayer::WhenIdle(std::function<void()> action) {
  // While painting, the action is queued and runs from Painted instead.
  if (Painting()) return pending_.push_back(std::move(action));
  action();
}

void BackgroundPlayer::Tell(std::function<void(FigurePlayer&, double)> tell) {
  WhenIdle([this, tell = std::move(tell)] {
    tell(player_, Now());
    shown_ = player_.Snapshot();
    host_.answered({}, Trouble::kNone, {});
  });
}

void BackgroundPlayer::Play(Call call) { PlayOn(std::move(call), false); }

void BackgroundPlayer::PaintAgainAt(double scale) {
  WhenIdle([this, scale] {
    try {
      back_ = FigureSurface(scale);
    } catch (const std::bad_alloc&) {
      return host_.answered({}, Trouble::kNoMemoryAtThisDensity, {});
    }
    PlayOn(
        [](FigurePlayer& player, RasterSurface& fresh, double) {
          player.PaintAgain(fresh);
          return FigurePlayer::Answer{FigurePlayer::Fault::kNone, true, false, false};
        },
        true);
  });
}

void BackgroundPlayer::PlayOn(Call call, bool fresh_surface) {
  // Queues itself whole, so the surface is chosen when it actually runs.
  if (Painting()) return pending_.push_back([this, call, fresh_surface] { PlayOn(call, fresh_surface); });
  // The surface shown until the last figure took its place, if it is of this scale.
  const double scale = host_.shown_surface().Scale();
  try {
    // back_ is reused only at the shown scale; PaintAgainAt has already made a fresh one.
    if (!fresh_surface && (!back_ || back_->Scale() != scale)) back_ = FigureSurface(scale);
  } catch (const std::bad_alloc&) {
    return PlayHere(call);  // no room for a second surface: painted on the one shown
  }
  // The painter gets a raw pointer; back_ stays owned here until Painted. `now` is read on this
  // thread, since the host runs only there.
  painter_ = std::thread([this, call, now = Now(), surface = back_.get()] {
    FigurePlayer::Answer answer;
    std::string failure;
    try {
      answer = call(player_, *surface, now);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // Exceptions become text, because they cannot cross threads.
    host_.post([this, answer, failure] { Painted(answer, failure); });
  });
}

void BackgroundPlayer::Painted(FigurePlayer::Answer answer, const std::string& failure) {
  // The join comes before anything reads player_.
  painter_.join();
  if (answer.painted) back_ = host_.exchange(std::move(back_));
  shown_ = player_.Snapshot();
  host_.answered(answer, failure.empty() ? Trouble::kNone : Trouble::kUnexpected, failure);
  // Draining stops if an action starts painting again; the rest waits for the next Painted.
  while (!pending_.empty() && !Painting()) {
    const std::function<void()> next = std::move(pending_.front());
    pending_.pop_front();
    next();
  }
}

// A call stops at its first failure; the front end is told, and the show goes on.
void BackgroundPlayer::PlayHere(const Call& call) {
  FigurePlayer::Answer answer;
  std::string failure;
  try {
    answer = call(player_, host_.shown_surface(), Now());
  } catch (const std::exception& e) {
    failure = e.what();
  }
  shown_ = player_.Snapshot();
  host_.answered(answer, failure.empty() ? Trouble::kNone : Trouble::kUnexpected, failure);
}

void BackgroundPlayer::Due() {
  if (Painting()) return;
  // An unfolding figure's frame is drawn on the shown surface.
  if (shown_.unfolding) return PlayHere(&FigurePlayer::Frame);
  Play(&FigurePlayer::Frame);
}

double BackgroundPlayer::SecondsToDue() const {
  if (Painting()) return FigurePlayer::kNever;
  // A call that is overdue gives 0.
  return std::max(0.0, shown_.next_call - Now());
}

}  // namespace tavelune

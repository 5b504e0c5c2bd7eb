/*
 * Turns the window's requests into calls on a ThreadedPlayer and keeps one single-shot timer set
 * for whatever the player says is due next. Each answer from the player passes through Answered,
 * which rearms or stops the timer before re-emitting it, so listeners already see the updated
 * Shown(). Blocked holds the slideshow while a dialog is open and restarts its pause afterwards.
 */
#include "window/show_controller.h"

#include <algorithm>
#include <cmath>

using tavelune::CodedFigure;
using tavelune::FigurePlayer;
using tavelune::RasterSurface;

ShowController::ShowController(tavelune::Runtime runtime, tavelune::WorkerPool& workers, PictureBox* picture,
                               QObject* parent)
    : QObject(parent), player_(runtime, workers, picture) {
  // Single-shot because each answer sets the next wait anew; precise so that frames are not fired
  // late.
  next_call_.setSingleShot(true);
  next_call_.setTimerType(Qt::PreciseTimer);
  connect(&next_call_, &QTimer::timeout, this, &ShowController::Frame);
  connect(&player_, &ThreadedPlayer::answered, this, &ShowController::Answered);
  connect(&player_, &ThreadedPlayer::failed, this, &ShowController::failed);
}

void ShowController::Start(const std::optional<CodedFigure>& first) {
  // Answered keeps the timer stopped until this flag is set, so nothing is due before the first
  // figure is asked for.
  started_ = true;
  player_.Play([first](FigurePlayer& player, RasterSurface& s, double now) { return player.ShowOrNew(first, s, now); });
}

void ShowController::New() { player_.Play(&FigurePlayer::New); }

void ShowController::Back() { player_.Play(&FigurePlayer::Back); }

void ShowController::Forward() { player_.Play(&FigurePlayer::Forward); }

void ShowController::ShowFigure(const CodedFigure& figure) {
  player_.Play([figure](FigurePlayer& player, RasterSurface& surface, double now) { return player.Show(figure, surface, now); });
}

void ShowController::Watch(double seconds) {
  // Deferred until the player is idle, then run with PlayHere instead of being queued through Play
  // like the other calls.
  player_.WhenIdle([this, seconds] {
    player_.PlayHere([seconds](FigurePlayer& player, RasterSurface& surface, double now) {
      return player.Watch(seconds, surface, now);
    });
  });
}

void ShowController::Slideshow(double seconds) {
  player_.Tell([seconds](FigurePlayer& player, double now) { player.Slideshow(seconds, now); });
}

void ShowController::Playlist(std::vector<CodedFigure> figures) {
  player_.Tell([figures = std::move(figures)](FigurePlayer& player, double) { player.Playlist(figures); });
}

void ShowController::Frame() { player_.Due(); }

void ShowController::PaintAgainAt(double scale) { player_.PaintAgainAt(scale); }

void ShowController::Blocked(bool blocked) {
  blocked_ = blocked;
  const double seconds = player_.Shown().slideshow_seconds;
  // When blocking, or with no slideshow, an empty answer goes through Answered, which stops the
  // timer unless a figure is unfolding. Unblocking a slideshow sends the same pace again, so its
  // pause starts over.
  if (blocked || seconds <= 0) return Answered({});
  Slideshow(seconds);
}

std::optional<std::string> ShowController::Code() const {
  const std::optional<CodedFigure>& figure = player_.Shown().figure;
  return figure ? std::optional(figure->Code()) : std::nullopt;
}

// The next call the player asks for, then the answer passed on.
void ShowController::Answered(const FigurePlayer::Answer& answer) {
  const double wait = player_.SecondsToDue();
  if (!started_ || !std::isfinite(wait) || (blocked_ && !player_.Shown().unfolding)) {
    next_call_.stop();
  } else {
    // Rounded up so the timer never fires before the due time: 0.0153 s gives 16 ms. The clamp
    // keeps the value within an int.
    next_call_.start(static_cast<int>(std::clamp(std::ceil(wait * 1000), 0.0, 1e9)));
  }
  emit answered(answer);
}

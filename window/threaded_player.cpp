#include "window/threaded_player.h"

#include <QElapsedTimer>
#include <exception>
#include <new>

#include "figure/figure_picture.h"

using tavelune::FigurePlayer;
using tavelune::RasterSurface;

namespace {

ThreadedPlayer::SteadyClock ProcessSteadyClock() {
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  return [started] { return started->nsecsElapsed() / 1e9; };
}

}  // namespace

ThreadedPlayer::ThreadedPlayer(tavelune::Runtime runtime, tavelune::WorkerPool& workers, PictureBox* picture)
    : player_(runtime, workers), picture_(picture), steady_(ProcessSteadyClock()) {}

ThreadedPlayer::~ThreadedPlayer() {
  if (painter_.joinable()) painter_.join();
}

void ThreadedPlayer::WhenIdle(std::function<void()> action) {
  if (Painting()) return pending_.push_back(std::move(action));
  action();
}

void ThreadedPlayer::Tell(std::function<void(FigurePlayer&, double)> tell) {
  WhenIdle([this, tell = std::move(tell)] {
    tell(player_, Now());
    shown_ = player_.Snapshot();
    emit answered({});
  });
}

void ThreadedPlayer::Play(Call call) { PlayOn(std::move(call), false); }

void ThreadedPlayer::PaintAgainAt(double scale) {
  WhenIdle([this, scale] {
    try {
      back_ = tavelune::FigureSurface(scale);
    } catch (const std::bad_alloc&) {
      emit failed(tr("There is not enough memory for the figure at this screen's pixel density."));
      return;
    }
    PlayOn(
        [](FigurePlayer& player, RasterSurface& fresh, double) {
          player.PaintAgain(fresh);
          return FigurePlayer::Answer{FigurePlayer::Fault::kNone, true, false, false};
        },
        true);
  });
}

void ThreadedPlayer::PlayOn(Call call, bool fresh_surface) {
  if (Painting()) return pending_.push_back([this, call, fresh_surface] { PlayOn(call, fresh_surface); });
  // The surface shown until the last figure took its place, if it is of this scale.
  const double scale = picture_->Surface().Scale();
  try {
    if (!fresh_surface && (!back_ || back_->Scale() != scale)) back_ = tavelune::FigureSurface(scale);
  } catch (const std::bad_alloc&) {
    return PlayHere(call);  // no room for a second surface: painted on the one shown
  }
  painter_ = std::thread([this, call, now = Now(), surface = back_.get()] {
    FigurePlayer::Answer answer;
    QString failure;
    try {
      answer = call(player_, *surface, now);
    } catch (const std::exception& e) {
      failure = QString::fromLocal8Bit(e.what());
    }
    QMetaObject::invokeMethod(this, [this, answer, failure] { Painted(answer, failure); }, Qt::QueuedConnection);
  });
}

void ThreadedPlayer::Painted(FigurePlayer::Answer answer, const QString& failure) {
  painter_.join();
  if (answer.painted) back_ = picture_->Exchange(std::move(back_));
  shown_ = player_.Snapshot();
  if (!failure.isEmpty()) emit failed(tr("Unexpected failure: %1").arg(failure));
  emit answered(answer);
  while (!pending_.empty() && !Painting()) {
    const std::function<void()> next = std::move(pending_.front());
    pending_.pop_front();
    next();
  }
}

// A call stops at its first failure; the user is told, and the program keeps running.
void ThreadedPlayer::PlayHere(const Call& call) {
  FigurePlayer::Answer answer;
  try {
    answer = call(player_, picture_->Surface(), Now());
  } catch (const std::exception& e) {
    emit failed(tr("Unexpected failure: %1").arg(QString::fromLocal8Bit(e.what())));
  }
  shown_ = player_.Snapshot();
  emit answered(answer);
}

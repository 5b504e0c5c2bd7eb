/*
 * Adapts the engine's BackgroundPlayer to Qt. Its host functions post finished work back to this
 * object's thread, read the steady clock, lend and swap the picture box's surface, and turn each
 * answer into signals.
 */
#include "window/threaded_player.h"

#include <QElapsedTimer>
#include <memory>

using tavelune::BackgroundPlayer;
using tavelune::FigurePlayer;
using tavelune::RasterSurface;

namespace {

ThreadedPlayer::SteadyClock ProcessSteadyClock() {
  // Shared, so every copy of the clock reads from the same start; time counts from the player's
  // construction.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  return [started] { return started->nsecsElapsed() / 1e9; };
}

}  // namespace

ThreadedPlayer::ThreadedPlayer(tavelune::Runtime runtime, tavelune::WorkerPool& workers, PictureBox* picture)
    : steady_(ProcessSteadyClock()), player_(runtime, workers, Host(picture)) {}

// A function posted from the painter runs on the window's thread, unless this player has gone.
BackgroundPlayer::Host ThreadedPlayer::Host(PictureBox* picture) {
  return {
      [this](std::function<void()> done) { QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection); },
      [this] { return steady_(); },
      [picture]() -> RasterSurface& { return picture->Surface(); },
      [picture](std::unique_ptr<RasterSurface> painted) { return picture->Exchange(std::move(painted)); },
      [this](const FigurePlayer::Answer& answer, BackgroundPlayer::Trouble trouble, const std::string& what) {
        Answered(answer, trouble, what);
      },
  };
}

void ThreadedPlayer::Answered(const FigurePlayer::Answer& answer, BackgroundPlayer::Trouble trouble,
                              const std::string& what) {
  // Lack of memory at this density is reported only through failed(), with no answer. An
  // unexpected failure is reported and its answer is still passed on.
  switch (trouble) {
    case BackgroundPlayer::Trouble::kNone: break;
    case BackgroundPlayer::Trouble::kNoMemoryAtThisDensity:
      return emit failed(tr("There is not enough memory for the figure at this screen's pixel density."));
    case BackgroundPlayer::Trouble::kUnexpected:
      emit failed(tr("Unexpected failure: %1").arg(QString::fromLocal8Bit(what.c_str())));
      break;
  }
  emit answered(answer);
}

#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "figure/background_player.h"
#include "figure/figure_player.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "surface/raster_surface.h"
#include "window/picture_box.h"

// The engine's background player as a Qt window drives it: the painted figure shown in the
// picture box, and each call's answer given as answered(), on the window's thread.
class ThreadedPlayer : public QObject {
  Q_OBJECT

 public:
  using Call = tavelune::BackgroundPlayer::Call;
  using SteadyClock = std::function<double()>;

  ThreadedPlayer(tavelune::Runtime runtime, tavelune::WorkerPool& workers, PictureBox* picture);

  // Seconds on a steady clock, the time every call is given.
  void SetSteadyClock(SteadyClock clock) { steady_ = std::move(clock); }
  double Now() const { return steady_(); }

  void Play(Call call) { player_.Play(std::move(call)); }
  void PlayHere(const Call& call) { player_.PlayHere(call); }
  void PaintAgainAt(double scale) { player_.PaintAgainAt(scale); }
  void WhenIdle(std::function<void()> action) { player_.WhenIdle(std::move(action)); }
  void Tell(std::function<void(tavelune::FigurePlayer&, double now)> tell) { player_.Tell(std::move(tell)); }
  void Due() { player_.Due(); }
  double SecondsToDue() const { return player_.SecondsToDue(); }
  bool Painting() const { return player_.Painting(); }
  // The show as the screen shows it.
  const tavelune::FigurePlayer::Shown& Shown() const { return player_.Shown(); }

 signals:
  void answered(const tavelune::FigurePlayer::Answer& answer);
  void failed(const QString& what);

 private:
  tavelune::BackgroundPlayer::Host Host(PictureBox* picture);
  void Answered(const tavelune::FigurePlayer::Answer& answer, tavelune::BackgroundPlayer::Trouble trouble,
                const std::string& what);

  SteadyClock steady_;
  tavelune::BackgroundPlayer player_;  // last: it waits for its painter before the rest goes
};

#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "figure/figure_player.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "surface/raster_surface.h"
#include "window/picture_box.h"

// The player as a window drives it without ever waiting for it: a call that may paint a
// whole figure is made on a thread of its own, on a second surface that the picture box
// shows once it is done; a call made meanwhile waits its turn, and the calls are made in
// the order asked. Each call's answer comes as answered(), on the window's thread. The
// window reads the show only through Shown(): what the screen shows, taken after each call,
// never the player while a figure is being painted.
class ThreadedPlayer : public QObject {
  Q_OBJECT

 public:
  using Call = std::function<tavelune::FigurePlayer::Answer(tavelune::FigurePlayer&, tavelune::RasterSurface&, double)>;
  using SteadyClock = std::function<double()>;

  ThreadedPlayer(tavelune::Runtime runtime, tavelune::WorkerPool& workers, PictureBox* picture);
  ~ThreadedPlayer() override;

  // Seconds on a steady clock, the time every call is given.
  void SetSteadyClock(SteadyClock clock) { steady_ = std::move(clock); }
  double Now() const { return steady_(); }

  // A call that may paint a whole figure, made on another thread.
  void Play(Call call);
  // A call that paints little or nothing (an unfolding figure's frame), made here on the
  // surface shown.
  void PlayHere(const Call& call);
  // The figure again on a new surface at `scale`, shown once it is painted.
  void PaintAgainAt(double scale);
  // Done at once, or, while a figure is being painted, once it is shown.
  void WhenIdle(std::function<void()> action);
  // Tells the player something that paints nothing (the slideshow's pause, its playlist),
  // once nothing is being painted; answered() follows.
  void Tell(std::function<void(tavelune::FigurePlayer&, double now)> tell);
  bool Painting() const { return painter_.joinable(); }
  // The show as the screen shows it.
  const tavelune::FigurePlayer::Shown& Shown() const { return shown_; }

 signals:
  void answered(const tavelune::FigurePlayer::Answer& answer);
  void failed(const QString& what);

 private:
  void PlayOn(Call call, bool fresh_surface);
  void Painted(tavelune::FigurePlayer::Answer answer, const QString& failure);

  tavelune::FigurePlayer player_;  // touched by one thread at a time: the painter's while it runs
  tavelune::FigurePlayer::Shown shown_;
  PictureBox* picture_;
  SteadyClock steady_;
  std::unique_ptr<tavelune::RasterSurface> back_;  // where the next figure is painted
  std::thread painter_;
  std::deque<std::function<void()>> pending_;
};

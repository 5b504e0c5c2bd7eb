#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "figure/figure_player.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "surface/raster_surface.h"

namespace tavelune {

// The player as a window drives it without ever waiting for it: a call that may paint a whole
// figure is made on a thread of its own, on a second surface that the front end shows once
// it is done; a call made meanwhile waits its turn, and the calls are made in the order asked.
// The front end reads the show only through Shown(): what the screen shows, taken after each
// call, never the player while a figure is being painted. Every member is called on the front
// end's thread, and every part of the host is called there, but `post`.
class BackgroundPlayer {
 public:
  using Call = std::function<FigurePlayer::Answer(FigurePlayer&, RasterSurface&, double)>;
  enum class Trouble {
    kNone,
    kNoMemoryAtThisDensity,  // no surface at the scale asked for: the figure stays as it was
    kUnexpected,             // a call failed; `what` says how
  };
  struct Host {
    // Runs a function on the front end's thread soon; called from the painting thread.
    std::function<void(std::function<void()>)> post;
    // Seconds on a steady clock, the time every call is given.
    std::function<double()> now;
    // The surface on the screen.
    std::function<RasterSurface&()> shown_surface;
    // Puts `painted` on the screen and gives back the surface shown until then.
    std::function<std::unique_ptr<RasterSurface>(std::unique_ptr<RasterSurface> painted)> exchange;
    // After each call, once Shown() says what the screen shows.
    std::function<void(const FigurePlayer::Answer&, Trouble, const std::string& what)> answered;
  };

  BackgroundPlayer(Runtime runtime, WorkerPool& workers, Host host);
  ~BackgroundPlayer();  // waits for a figure being painted

  // A call that may paint a whole figure, made on another thread.
  void Play(Call call);
  // A call that paints little or nothing (an unfolding figure's frame), made at once on the
  // surface shown.
  void PlayHere(const Call& call);
  // The figure again on a new surface at `scale`, shown once it is painted.
  void PaintAgainAt(double scale);
  // Done at once, or, while a figure is being painted, once it is shown.
  void WhenIdle(std::function<void()> action);
  // Tells the player something that paints nothing (the slideshow's pause, its playlist),
  // once nothing is being painted.
  void Tell(std::function<void(FigurePlayer&, double now)> tell);
  // What the player asked for when it is due: an unfolding figure's frame painted here,
  // within its budget; the slideshow's next figure, whole, painted away. Nothing while a
  // figure is being painted: the call is asked for again once it is shown.
  void Due();
  // Seconds until Due() should be called, from the last answer on; infinite where nothing
  // is due, or a figure is being painted.
  double SecondsToDue() const;
  bool Painting() const { return painter_.joinable(); }
  const FigurePlayer::Shown& Shown() const { return shown_; }
  double Now() const { return host_.now(); }

 private:
  void PlayOn(Call call, bool fresh_surface);
  void Painted(FigurePlayer::Answer answer, const std::string& failure);

  FigurePlayer player_;  // touched by one thread at a time: the painter's while it runs
  FigurePlayer::Shown shown_;
  Host host_;
  std::unique_ptr<RasterSurface> back_;  // where the next figure is painted
  std::thread painter_;
  std::deque<std::function<void()>> pending_;
};

}  // namespace tavelune

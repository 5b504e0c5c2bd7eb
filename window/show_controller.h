#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "figure/figure_code.h"
#include "figure/figure_player.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "window/picture_box.h"
#include "window/threaded_player.h"

// The show as the window drives it: the player, asked for what the user asks for and called
// again when it says something is due, except while a dialog of the window is open, so that
// what the dialog keeps is the figure the user sees. Each answer comes as answered(), once
// Shown() tells what the screen now shows.
class ShowController : public QObject {
  Q_OBJECT

 public:
  ShowController(tavelune::Runtime runtime, tavelune::WorkerPool& workers, PictureBox* picture,
                 QObject* parent = nullptr);

  // The first figure, `first` or a new one (the playlist's next, where there is one); until
  // then nothing is due.
  void Start(const std::optional<tavelune::CodedFigure>& first);
  void New();
  void Back();
  void Forward();
  // The figure shown, at once or unfolding, as the newest of the history.
  void ShowFigure(const tavelune::CodedFigure& figure);
  // Each figure unfolds over `seconds`; 0 paints each at once.
  void Watch(double seconds);
  // A new figure `seconds` after the last is complete; 0 ends the slideshow.
  void Slideshow(double seconds);
  // The slideshow's figures, shuffled, in place of new ones; none goes back to new ones.
  void Playlist(std::vector<tavelune::CodedFigure> figures);
  // What the player has due by now: an unfolding figure's frame, the slideshow's next figure.
  void Frame();
  // The figure again at a new pixel density, as far as it had unfolded.
  void PaintAgainAt(double scale);
  // A dialog of the window opens or closes: the slideshow waits for it, then its pause
  // starts again.
  void Blocked(bool blocked);

  void SetSteadyClock(ThreadedPlayer::SteadyClock clock) { player_.SetSteadyClock(std::move(clock)); }
  // A whole figure is being painted, off the window's thread; what is asked meanwhile is
  // done, in order, once it is shown.
  bool Painting() const { return player_.Painting(); }
  const tavelune::FigurePlayer::Shown& Shown() const { return player_.Shown(); }
  // The code of the figure on the surface; nothing while there is none.
  std::optional<std::string> Code() const;

 signals:
  void answered(const tavelune::FigurePlayer::Answer& answer);
  void failed(const QString& what);

 private:
  void Answered(const tavelune::FigurePlayer::Answer& answer);

  ThreadedPlayer player_;
  QTimer next_call_;
  bool started_ = false;
  bool blocked_ = false;
};

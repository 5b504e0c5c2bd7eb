#pragma once

#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "figure/figure_code.h"
#include "figure/figure_player.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "window/picture_box.h"
#include "window/gallery.h"
#include "window/kept_figures.h"
#include "window/threaded_player.h"
#include "window/window_actions.h"
#include "window/window_layout.h"

// The program's one window: the surface and the "new" button. The show itself (the figure,
// the directions carried from each to the next, watching, the slideshow and the history) is
// the player's; the window lays out, takes keys and clicks, and shows what the player paints.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  // Seconds on a steady clock, for the pace of an unfolding figure and of the slideshow.
  using SteadyClock = std::function<double()>;

  explicit Form1(tavelune::Runtime runtime = tavelune::ProcessRuntime(),
                 tavelune::WorkerPool& workers = tavelune::ProcessWorkers(), QWidget* parent = nullptr);


  // Prepares the surface and paints the first figure; runs once, when the window is first shown.
  void Form_Load();
  // Wipes the surface and paints a new figure.
  void Command1_Click();

  // The first figure is this one instead of a new one; "new" goes on from there.
  void SetFirstFigure(std::optional<tavelune::CodedFigure> first) { first_figure_ = first; }
  // The code of the figure on the surface; nothing while there is none.
  std::optional<std::string> FigureCode() const;
  // The directions the next figure starts from.
  const tavelune::Directions& Directions() const { return player_.Shown().directions; }
  // The figure again at the screen's new pixel density: the same discs, the directions
  // left as they are.
  void Picture1_DensityChanged(double scale);
  // Writes the figure as PNG at the surface's device pixels; returns what went wrong, or nothing.
  QString SaveFigure(const QString& path) const;
  void SaveFigureAs();
  void PasteCode();
  void CopyFigure() const;
  void ExportShownVideo();

  // Each figure unfolds over `seconds`; 0 paints each at once, as the window always has.
  void Watch(double seconds);
  // Takes the choices the user made in an earlier run, if any.
  void RestoreChoices();
  // A new figure `seconds` after the last is complete; 0 ends the slideshow.
  void Slideshow(double seconds);
  // The figure alone on the screen, as large as it allows, or back in the window.
  void SetFullScreen(bool on);
  // What the player has due by now: an unfolding figure's frame, the slideshow's next figure.
  void Picture1_Frame();
  // The clock that paces watching and the slideshow; tests give a fake one.
  void SetSteadyClock(SteadyClock clock) { player_.SetSteadyClock(std::move(clock)); }
  // A whole figure is being painted, off the window's thread; what the user asks for
  // meanwhile is done, in order, once it is shown.
  bool Painting() const { return player_.Painting(); }
  bool Unfolding() const { return player_.Shown().unfolding; }
  // How many of the unfolding figure's steps are painted.
  long UnfoldedSteps() const { return player_.Shown().steps; }
  const WindowActions& Actions() const { return *actions_; }

  // The figure shown, at once or unfolding, as the newest of the history.
  void ShowFigure(const tavelune::CodedFigure& figure);
  // The figure whose code a PNG that tavelune saved carries; a message where it has none.
  void OpenFigureFile(const QString& path);
  // The slideshow shows the favourites alone, shuffled, where there are any.
  void SlideshowOfFavourites();
  KeptFigures& Kept() { return kept_; }
  // The gallery of favourites and recent figures, opened once and kept.
  Gallery* OpenGallery();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectActions();
  void ConnectKeeping();
  // What the actions, the picture and the timers ask for, one thing each.
  void CopyShownCode();
  void WatchChosen(bool on);
  double ChosenPause() const;
  void SlideshowChosen(bool on);
  void SlideshowPauseChosen();
  void Back();
  void Forward();
  void UseAsScreensaver();
  void OpenContextMenu();
  void ToggleFullScreen();
  void PointerMoved();
  void FullScreenClickWaited();
  void ShowFavouriteState();
  void ToggleFavourite();
  void ShowGallery();
  void ShowFigureOfToday();
  void OpenFile();
  void SetShownAsWallpaper();
  void ShowCode(const QString& code);
  void Blocked(bool blocked);
  void Answered(const tavelune::FigurePlayer::Answer& answer);
  void ReportFailure(const QString& what);
  void ShowAbout();
  void ShowKeys();
  void FullScreenClicked();

  tavelune::Runtime runtime_;

 public:
  PictureBox* Picture1;
  QPushButton* Command1;

 private:
  ThreadedPlayer player_;
  KeptFigures kept_;
  ThumbnailPainter thumbnails_;
  Gallery* gallery_ = nullptr;
  WindowLayout layout_;
  std::unique_ptr<WindowActions> actions_;
  bool loaded_ = false;
  bool blocked_ = false;  // a dialog of the window is open: the slideshow waits for it
  std::optional<tavelune::CodedFigure> first_figure_;
  std::optional<std::string> shown_code_;  // the code of the figure shown
  QTimer next_call_;
  QTimer pending_click_;  // a click in full screen waits to be told from a double click
};

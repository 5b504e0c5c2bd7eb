#pragma once

#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "figure/figure_code.h"
#include "figure/figure_player.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "window/export_controller.h"
#include "window/keeping_controller.h"
#include "window/picture_box.h"
#include "window/show_controller.h"
#include "window/status_note.h"
#include "window/window_actions.h"
#include "window/window_layout.h"

// The program's one window: the surface and the "new" button, laid out, with the keys and
// clicks they take. What they ask for goes to the show (the figures, watching, the slideshow
// and the history), to the keeping (favourites, files opened, codes pasted) and to the export
// (saved, copied, exported); the window shows what they answer.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(tavelune::Runtime runtime = tavelune::ProcessRuntime(),
                 tavelune::WorkerPool& workers = tavelune::ProcessWorkers(), QWidget* parent = nullptr);

  // Prepares the surface and paints the first figure; runs once, when the window is first shown.
  void Form_Load();
  // Wipes the surface and paints a new figure.
  void Command1_Click();
  // The first figure is this one instead of a new one; "new" goes on from there.
  void SetFirstFigure(std::optional<tavelune::CodedFigure> first) { first_figure_ = first; }
  // Takes the choices the user made in an earlier run, if any: watching, and where the
  // window was and how large.
  void RestoreChoices();
  // The figure alone on the screen, as large as it allows, or back in the window.
  void SetFullScreen(bool on);
  // The picture's own events: the figure again at the screen's new pixel density, the same
  // discs, the directions left as they are; what the show has due by now.
  void Picture1_DensityChanged(double scale);
  void Picture1_Frame();

  ShowController& Show() { return show_; }
  KeepingController& Keeping() { return keeping_; }
  ExportController& Export() { return export_; }
  const WindowActions& Actions() const { return *actions_; }

  PictureBox* Picture1;
  QPushButton* Command1;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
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
  // What the actions, the picture and the timers ask for, one thing each.
  void WatchChosen(bool on);
  double ChosenPause() const;
  void SlideshowChosen(bool on);
  void SlideshowPauseChosen();
  void UseAsScreensaver();
  void OpenContextMenu();
  void ToggleFullScreen();
  void PointerMoved();
  void FullScreenClicked();
  void FullScreenClickWaited();
  void ShowAnswer(const tavelune::FigurePlayer::Answer& answer);
  void ReportFailure(const QString& what);
  void ShowAbout();
  void ShowKeys();

  tavelune::Runtime runtime_;
  std::unique_ptr<WindowActions> actions_;
  ShowController show_;
  KeepingController keeping_;
  ExportController export_;
  WindowLayout layout_;
  StatusNote* note_;
  bool loaded_ = false;
  std::optional<tavelune::CodedFigure> first_figure_;
  QTimer pending_click_;  // a click in full screen waits to be told from a double click
};

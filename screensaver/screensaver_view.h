#pragma once

#include <QElapsedTimer>
#include <QRasterWindow>
#include <QTimer>
#include <memory>

#include <optional>
#include <vector>

#include "figure/figure_code.h"
#include "figure/figure_player.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "surface/raster_surface.h"

// Figure after figure, each unfolding over `watch` seconds and then shown for `pause`
// seconds, as large as the window's shorter side allows at its device pixels, centred on
// black; in a window too small for the smallest surface (a settings dialog's preview), that
// surface drawn smaller, so that the figure is always seen whole. The directions carry from
// each figure to the next, as in the program's window.
class ScreensaverView : public QRasterWindow {
  Q_OBJECT

 public:
  ScreensaverView(double watch, double pause, tavelune::Runtime runtime = tavelune::ProcessRuntime(),
                  tavelune::WorkerPool& workers = tavelune::ProcessWorkers());

  // Each figure's code in small text in a corner, from which tavelune paints it again.
  void ShowCodes(bool show) { show_codes_ = show; }
  // The first figure is this one instead of a new one.
  void SetFirstFigure(std::optional<tavelune::CodedFigure> first) { first_ = first; }
  // The figures come from these, shuffled, instead of new ones; none: new ones.
  void Playlist(std::vector<tavelune::CodedFigure> figures) { player_.Playlist(std::move(figures)); }
  // Begins: the first figure starts to unfold.
  void Start();
  // The window is now `size` device pixels: the figure is painted again at that size.
  void Fit(QSize size);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Begin();
  void Frame();
  void Answered(const tavelune::FigurePlayer::Answer& answer);
  double Now() const { return clock_.nsecsElapsed() / 1e9; }
  QRect FigureRect() const;
  QFont CodeFont() const;
  QRect CodeRect() const;

  double watch_;
  double pause_;
  tavelune::FigurePlayer player_;
  std::optional<tavelune::CodedFigure> first_;
  bool started_ = false;
  bool begun_ = false;
  std::unique_ptr<tavelune::RasterSurface> surface_;  // at the window's shorter side
  QSize size_;  // the window's, in device pixels
  int side_ = 0;  // its shorter side
  bool show_codes_ = false;
  QString code_;  // the figure's, once for each figure
  QElapsedTimer clock_;
  QTimer next_call_;
};

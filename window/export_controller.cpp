/*
 * Turns the window's export actions into calls on the free functions that save, copy, export or
 * set the shown figure as wallpaper. The constructor connects each action's triggered signal to
 * one slot. Each slot reads the figure from the show controller at that moment, and does nothing
 * when none is shown. Results go back as signals: failures through `failed` and short
 * confirmations through `done`, both connected by the window. The wallpaper's outcome is shown
 * here in a message box of its own. The picture box is read only for its surface's scale.
 */
#include "window/export_controller.h"

#include <QMessageBox>
#include <QScreen>

#include "keeping/figure_store.h"
#include "window/figure_keeping.h"
#include "window/print_export.h"
#include "window/video_export.h"
#include "window/wallpaper.h"

using tavelune::CodedFigure;

ExportController::ExportController(const ShowController& show, const WindowActions& actions, PictureBox* picture,
                                   QWidget* window)
    : QObject(window), show_(show), picture_(picture), window_(window) {
  connect(actions.CopyAction, &QAction::triggered, this, &ExportController::CopyFigure);
  connect(actions.SaveAsAction, &QAction::triggered, this, &ExportController::SaveFigureAs);
  connect(actions.CopyCodeAction, &QAction::triggered, this, &ExportController::CopyShownCode);
  connect(actions.ExportVideoAction, &QAction::triggered, this, &ExportController::ExportShownVideo);
  connect(actions.SaveForPrintAction, &QAction::triggered, this, &ExportController::SaveShownForPrint);
  connect(actions.WallpaperAction, &QAction::triggered, this, &ExportController::SetShownAsWallpaper);
}

QString ExportController::SaveFigure(const QString& path) const {
  // With no figure shown, the answer is a message rather than an empty string, so a caller that
  // reads empty as success is never told that a file was written.
  const std::optional<CodedFigure>& figure = show_.Shown().figure;
  return figure ? ::SaveFigure(*figure, picture_->Surface().Scale(), path) : tr("There is no figure to save.");
}

void ExportController::SaveFigureAs() {
  const std::optional<CodedFigure> figure = show_.Shown().figure;
  if (!figure) return;
  // An empty string means the figure was saved or the dialog was cancelled; only a non-empty one
  // reaches `failed`.
  if (const QString failure = ::SaveFigureAs(window_, *figure, picture_->Surface().Scale()); !failure.isEmpty()) {
    emit failed(failure);
  }
}

void ExportController::CopyFigure() const {
  const std::optional<CodedFigure>& figure = show_.Shown().figure;
  if (!figure) return;
  ::CopyFigure(*figure, picture_->Surface().Scale());
  emit done(tr("The figure is copied."));
}

void ExportController::CopyShownCode() const {
  // The code is tested here because CopyCode does nothing without one, and `done` must not claim a
  // copy that did not happen.
  if (!show_.Code()) return;
  CopyCode(show_.Code());
  emit done(tr("The code is copied."));
}

void ExportController::ExportShownVideo() {
  const tavelune::FigurePlayer::Shown shown = show_.Shown();
  if (shown.figure) ExportVideo(window_, *shown.figure, shown.watch_seconds);
}

void ExportController::SaveShownForPrint() {
  if (const std::optional<CodedFigure> figure = show_.Shown().figure) SaveForPrint(window_, *figure);
}

// At the screen's device pixels.
void ExportController::SetShownAsWallpaper() {
  const std::optional<CodedFigure> figure = show_.Shown().figure;
  if (!figure) return;
  const QScreen* screen = window_->screen();
  // The logical screen size times the device pixel ratio: a 1920 x 1080 screen at ratio 1.5 gives
  // 2880 x 1620.
  const QSize pixels = screen->size() * screen->devicePixelRatio();
  const std::string folder = tavelune::FigureStore::DataFolder();
  // The folder is handed on to SetAsWallpaper; with none, the store's own message is reported and
  // nothing is painted.
  if (folder.empty()) {
    emit failed(tr("%1.").arg(tavelune::FigureStore::kNoDataFolder));
    return;
  }
  const WallpaperOutcome outcome = SetAsWallpaper(*figure, pixels, QString::fromStdString(folder));
  QMessageBox box(outcome.set ? QMessageBox::Information : QMessageBox::Warning, tr("Set as Wallpaper"),
                  outcome.message, QMessageBox::Ok, window_);
  box.exec();
}

#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include "window/picture_box.h"
#include "window/show_controller.h"
#include "window/window_actions.h"

// The figure shown, taken out of the program: saved as a PNG, copied as a picture or a code,
// exported as a video, made the desktop's wallpaper. Each acts on the figure shown when the
// user asked, painted whole from its code, whatever is shown once a dialog closes.
class ExportController : public QObject {
  Q_OBJECT

 public:
  // `window` is where the dialogs open; `picture` gives the scale a picture is kept at.
  ExportController(const ShowController& show, const WindowActions& actions, PictureBox* picture, QWidget* window);

  // Writes the figure as PNG at the surface's device pixels; returns what went wrong, or nothing.
  QString SaveFigure(const QString& path) const;
  void SaveFigureAs();
  void CopyFigure() const;
  void CopyShownCode() const;
  void ExportShownVideo();
  void SaveShownForPrint();
  void SetShownAsWallpaper();

 signals:
  void failed(const QString& what);
  // A short word on what was done, for the window to show.
  void done(const QString& what) const;

 private:
  const ShowController& show_;
  PictureBox* picture_;
  QWidget* window_;
};

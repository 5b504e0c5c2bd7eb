#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include "figure/figure_code.h"
#include "figure/figure_player.h"
#include "window/gallery.h"
#include "window/kept_figures.h"
#include "window/show_controller.h"
#include "window/thumbnail_painter.h"
#include "window/window_actions.h"

class QMimeData;

// The figures a user keeps and brings back: favourites and their gallery, the recent figures,
// the figure of the day, and figures opened from a PNG, pasted as a code or dropped on the
// window; each brought back is shown by the show.
class KeepingController : public QObject {
  Q_OBJECT

 public:
  // `window` is where the keeping's dialogs open.
  KeepingController(ShowController& show, const WindowActions& actions, QWidget* window);

  KeptFigures& Kept() { return kept_; }
  // The gallery of favourites and recent figures, opened once and kept.
  Gallery* OpenGallery();
  // The figure whose code a PNG that tavelune saved carries; a message where it has none.
  void OpenFigureFile(const QString& path);
  // The slideshow shows the favourites alone, shuffled, where there are any.
  void SlideshowOfFavourites();
  // The first local PNG file among what is dragged; empty for anything else.
  static QString DroppedPng(const QMimeData* data);

 signals:
  void failed(const QString& what);
  // A short word on what was done, for the window to show.
  void done(const QString& what);

 private:
  void Shown(const tavelune::FigurePlayer::Answer& answer);
  void ShowFavouriteState();
  void ToggleFavourite();
  void ShowGallery();
  void ShowFigureOfToday();
  void OpenFile();
  void PasteCode();
  void ShowCode(const QString& code);

  ShowController& show_;
  const WindowActions& actions_;
  QWidget* window_;
  KeptFigures kept_;
  ThumbnailPainter thumbnails_;
  Gallery* gallery_ = nullptr;
};

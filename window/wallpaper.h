#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "figure/figure_code.h"

// The figure as the desktop's wallpaper: painted at the screen's device pixels, as large as
// its shorter side allows and centred on black, kept as wallpaper-CODE.png in `folder`, and
// set through the desktop portal, or else GNOME's settings.
struct WallpaperOutcome {
  bool set = false;
  QString file;     // the picture kept, where it could be
  QString message;  // for the user, in a sentence
};

// The picture: `screen` device pixels, the figure centred.
QImage WallpaperImage(const tavelune::CodedFigure& figure, QSize screen);

WallpaperOutcome SetAsWallpaper(const tavelune::CodedFigure& figure, QSize screen, const QString& folder);

/*
 * Builds a screen-sized picture of a figure, saves it as a PNG named after the figure's code, and
 * then asks the desktop to use it. The freedesktop Wallpaper portal on the session D-Bus is tried
 * first, and GNOME's background keys through gsettings second. WallpaperImage does the painting,
 * SetAsWallpaper writes the file and tries the routes, and each of the two helpers reports only
 * whether its route took. Whatever the result, the outcome names the saved file once it has been
 * written.
 */
#include "window/wallpaper.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "figure/figure_picture.h"
#include "image/figure_image.h"
#include "image/png_file.h"
#include "surface/raster_surface.h"

namespace {

// These limit, in milliseconds, how long a blocking portal call or a gsettings run can hold up the
// caller.
constexpr int kPortalTimeoutMs = 10000;
constexpr int kSettingsTimeoutMs = 5000;

QString Tr(const char* text) { return QCoreApplication::translate("Wallpaper", text); }

bool ThroughThePortal(const QString& path) {
  QDBusInterface portal("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                        "org.freedesktop.portal.Wallpaper", QDBusConnection::sessionBus());
  QFile file(path);
  // The picture is handed over as an open descriptor rather than a path, so the file must open
  // first; an absent portal service gives an invalid interface and false.
  if (!portal.isValid() || !file.open(QIODevice::ReadOnly)) return false;
  portal.setTimeout(kPortalTimeoutMs);
  // No preview dialog, and the picture goes on both the desktop and the lock screen.
  const QVariantMap options{{"show-preview", false}, {"set-on", QString("both")}};
  const QDBusReply<QDBusObjectPath> reply =
      portal.call("SetWallpaperFile", QString(), QVariant::fromValue(QDBusUnixFileDescriptor(file.handle())), options);
  // Any valid reply, an object path, counts as success.
  return reply.isValid();
}

// What gsettings printed, where it ran and exited 0; nothing otherwise.
std::optional<QByteArray> Gsettings(const QStringList& arguments) {
  QProcess gsettings;
  gsettings.start("gsettings", arguments);
  // A timeout, a crash or a non-zero exit all give nullopt; a program that cannot start also fails
  // waitForFinished.
  if (!gsettings.waitForFinished(kSettingsTimeoutMs) || gsettings.exitStatus() != QProcess::NormalExit ||
      gsettings.exitCode() != 0) {
    return std::nullopt;
  }
  // Trimmed so that the trailing newline does not spoil the comparison with the quoted URI.
  return gsettings.readAllStandardOutput().trimmed();
}

// Set, then read back: without a session bus gsettings exits 0 having written nothing, and
// only the value read back tells that the setting took.
bool ThroughGnomesSettings(const QString& path) {
  const QString uri = QUrl::fromLocalFile(path).toString();
  for (const char* key : {"picture-uri", "picture-uri-dark"}) {
    if (!Gsettings({"set", "org.gnome.desktop.background", key, uri})) return false;
    if (Gsettings({"get", "org.gnome.desktop.background", key}) != ("'" + uri + "'").toUtf8()) return false;
  }
  return true;
}

}  // namespace

QImage WallpaperImage(const tavelune::CodedFigure& figure, QSize screen) {
  // The figure is square, so its side is the screen's shorter one: a screen of 800 by 600 gives a
  // 600-pixel square at x 100, y 0.
  const int side = std::min(screen.width(), screen.height());
  const auto surface = tavelune::PaintedFigure(figure, tavelune::RasterSurface::ScaleToFit(side));
  QImage picture(screen, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  // Drawn to fit only on a screen beyond the largest scale.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect((screen.width() - side) / 2, (screen.height() - side) / 2, side, side), ImageOf(*surface));
  return picture;
}

WallpaperOutcome SetAsWallpaper(const tavelune::CodedFigure& figure, QSize screen, const QString& folder) {
  WallpaperOutcome outcome;
  const QString code = QString::fromStdString(figure.Code());
  if (!QDir().mkpath(folder)) {
    outcome.message = Tr("The folder %1 could not be made.").arg(folder);
    return outcome;
  }
  outcome.file = QDir(folder).filePath(QString("wallpaper-%1.png").arg(code));
  QImage picture = WallpaperImage(figure, screen);
  picture.setText(kFigureCodeKey, code);
  // When the write fails, the outcome names no file and the desktop is not asked.
  if (const QString failure = WritePng(picture, outcome.file); !failure.isEmpty()) {
    outcome.message = failure;
    outcome.file.clear();
    return outcome;
  }
  // gsettings runs only when the portal fails.
  outcome.set = ThroughThePortal(outcome.file) || ThroughGnomesSettings(outcome.file);
  outcome.message = outcome.set ? Tr("The figure is the desktop's wallpaper; the picture is %1.").arg(outcome.file)
                                : Tr("The desktop did not take a wallpaper from tavelune; the picture is saved as %1.")
                                      .arg(outcome.file);
  return outcome;
}

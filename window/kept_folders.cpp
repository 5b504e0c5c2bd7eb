/*
 * Chooses the folder a file dialog opens in, remembers a saved file's folder under its kind, and
 * completes a typed name into a path.
 */
#include "window/kept_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString StartFolder(const QString& kind, QStandardPaths::StandardLocation location) {
  const QString last = QSettings().value("folders/" + kind).toString();
  // If the remembered folder is gone, the platform's usual folder is used, then the home folder.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString usual = QStandardPaths::writableLocation(location);
  return !usual.isEmpty() && QFileInfo(usual).isDir() ? usual : QDir::homePath();
}

void RememberFolder(const QString& kind, const QString& saved_file) {
  QSettings().setValue("folders/" + kind, QFileInfo(saved_file).absolutePath());
}

QString CompletedPath(const QString& name, const QString& folder, const QString& suffix) {
  QString path = QDir::isAbsolutePath(name) ? name : QDir(folder).filePath(name);
  // For example, "moon" in "/tmp" with suffix "png" becomes "/tmp/moon.png"; an existing folder's
  // path gets no suffix.
  if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir()) path += '.' + suffix;
  return path;
}

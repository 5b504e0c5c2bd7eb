#include "image/png_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>

#include "keeping/safe_output.h"

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("WritePng", text); }

QString CannotWrite(const QString& path, const QString& why) { return Tr("Cannot write %1: %2").arg(path, why); }

// Encoded in memory first, so that a failing disk is told once, in the system's words,
// and not through the PNG library's own messages.
bool Encode(const QImage& image, QByteArray& png) {
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  return QImageWriter(&buffer, "png").write(image);
}

}  // namespace

QString WritePng(const QImage& image, const QString& path) {
  if (path.isEmpty()) return Tr("No file name was given.");
  const QString shown = path == "-" ? Tr("standard output") : path;
  if (image.isNull()) return CannotWrite(shown, Tr("there is no figure to write"));
  QByteArray png;
  if (!Encode(image, png)) return CannotWrite(shown, Tr("the image could not be encoded as PNG"));
  const std::string_view bytes(png.constData(), static_cast<std::size_t>(png.size()));
  const std::string why = tavelune::WriteWholeFile(QFile::encodeName(path).toStdString(), bytes);
  return why.empty() ? QString() : CannotWrite(shown, QString::fromLocal8Bit(why.c_str()));
}

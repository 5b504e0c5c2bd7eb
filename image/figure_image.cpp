#include "image/figure_image.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>
#include <QString>
#include <cmath>

namespace {
constexpr double kDotsPerInch = 96;
constexpr double kInchesPerMetre = 1 / 0.0254;
}  // namespace

QImage ImageOf(const tavelune::RasterSurface& surface) {
  return QImage(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(), surface.Height(),
                QImage::Format_RGB32);
}

QImage FigureImage(const tavelune::RasterSurface& surface, const std::optional<std::string>& code) {
  QImage image = ImageOf(surface).copy();
  if (code) image.setText(kFigureCodeKey, QString::fromStdString(*code));
  const int dotsPerMetre = static_cast<int>(std::lround(kDotsPerInch * kInchesPerMetre * surface.Scale()));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  return image;
}

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("FigureOfPng", text); }

quint32 Big32(const char* bytes) { return qFromBigEndian<quint32>(bytes); }

}  // namespace

// Read chunk by chunk for the text alone: the pixels are never decoded, however large.
std::optional<tavelune::CodedFigure> FigureOfPng(const QString& path, QString* why) {
  auto refuse = [why](const QString& reason) -> std::optional<tavelune::CodedFigure> {
    if (why) *why = reason;
    return std::nullopt;
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return refuse(Tr("%1 cannot be read: %2").arg(path, file.errorString()));
  if (file.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8)) return refuse(Tr("%1 is not a PNG image").arg(path));
  for (;;) {
    const QByteArray head = file.read(8);
    if (head.size() < 8) return refuse(Tr("%1 is not a whole PNG image").arg(path));
    const quint32 length = Big32(head.constData());
    const QByteArray type = head.mid(4);
    if (type == "IEND") break;
    if (type != "tEXt" || length > 4096) {
      if (!file.seek(file.pos() + qint64(length) + 4)) return refuse(Tr("%1 is not a whole PNG image").arg(path));
      continue;
    }
    // The code has a check of its own: a damaged chunk's code is refused, whatever its CRC.
    const QByteArray text = file.read(length);
    if (text.size() != qsizetype(length) || file.read(4).size() != 4) return refuse(Tr("%1 is not a whole PNG image").arg(path));
    if (!text.startsWith(QByteArray(kFigureCodeKey) + '\0')) continue;
    if (auto figure = tavelune::DecodeFigure(text.mid(sizeof kFigureCodeKey).toStdString())) return figure;
  }
  return refuse(Tr("%1 holds no figure code: tavelune did not save it").arg(path));
}

#include "image/figure_image.h"

#include <QCoreApplication>
#include <QImageReader>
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

std::optional<tavelune::CodedFigure> FigureOfPng(const QString& path, QString* why) {
  QImageReader reader(path, "png");
  if (!reader.canRead()) {
    if (why) *why = QCoreApplication::translate("FigureOfPng", "%1 cannot be read as PNG: %2").arg(path, reader.errorString());
    return std::nullopt;
  }
  const QString code = reader.text(kFigureCodeKey);
  std::optional<tavelune::CodedFigure> figure = tavelune::DecodeFigure(code.toStdString());
  if (!figure && why) *why = QCoreApplication::translate("FigureOfPng", "%1 holds no figure code: tavelune did not save it").arg(path);
  return figure;
}

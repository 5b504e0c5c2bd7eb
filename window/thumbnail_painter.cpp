#include "window/thumbnail_painter.h"

#include "figure/draw_figure.h"
#include "figure/figure_code.h"
#include "image/figure_image.h"
#include "surface/raster_surface.h"

QImage Thumbnail(const std::string& code, int side) {
  const std::optional<tavelune::CodedFigure> figure = tavelune::DecodeFigure(code);
  if (!figure) return {};
  using tavelune::RasterSurface;
  RasterSurface surface(RasterSurface::kSize, RasterSurface::kSize, RasterSurface::ScaleToFit(side));
  if (surface.SetBackColor(tavelune::ComposeColor(0, 0, 0)) == tavelune::Status::kFailed ||
      surface.SetFillSolid() == tavelune::Status::kFailed) {
    return {};
  }
  (void)tavelune::RepaintFigure(*figure, surface);
  return ImageOf(surface).copy();
}

ThumbnailPainter::ThumbnailPainter(QObject* parent) : QObject(parent), thread_(&ThumbnailPainter::Serve, this) {}

ThumbnailPainter::~ThumbnailPainter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ThumbnailPainter::Request(const std::string& code, int side) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wanted_.emplace_front(code, side);
  }
  wake_.notify_one();
}

void ThumbnailPainter::Serve() {
  for (;;) {
    std::pair<std::string, int> next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !wanted_.empty(); });
      if (stopping_) return;
      next = wanted_.front();
      wanted_.pop_front();
    }
    QImage image;
    try {
      image = Thumbnail(next.first, next.second);
    } catch (const std::bad_alloc&) {
      continue;  // the placeholder stays
    }
    emit painted(QString::fromStdString(next.first), image);
  }
}

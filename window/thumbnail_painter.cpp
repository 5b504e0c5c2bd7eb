/*
 * Paints small figures from their codes on one serving thread, newest request first. Each is kept
 * as a PNG under cache/side/code so that later requests read it back instead of painting again.
 * Request pushes onto the front of a shared deque and wakes Serve, which takes the front, tries
 * the cache, paints on a miss, stores the result and emits painted() from its own thread.
 */
#include "window/thumbnail_painter.h"

#include <QDir>

#include "figure/figure_picture.h"
#include "figure/figure_code.h"
#include "image/figure_image.h"
#include "image/png_file.h"
#include "keeping/user_folders.h"
#include "surface/raster_surface.h"

QImage Thumbnail(const std::string& code, int side) {
  const std::optional<tavelune::CodedFigure> figure = tavelune::DecodeFigure(code);
  if (!figure) return {};
  // copy() gives the image its own pixels, apart from the painted surface, which is gone at the
  // end of this statement.
  return ImageOf(*tavelune::PaintedFigure(*figure, tavelune::RasterSurface::ScaleToFit(side))).copy();
}

QString ThumbnailPainter::CacheFolder() {
  const std::string cache = tavelune::CacheHome();
  return cache.empty() ? QString() : QString::fromStdString(cache) + "/tavelune/thumbnails";
}

ThumbnailPainter::ThumbnailPainter(const QString& cache, QObject* parent)
    : QObject(parent), cache_(cache), thread_(&ThumbnailPainter::Serve, this) {}

// The picture kept for the code at that side; a null image where there is none, or a file
// that is not whole.
QImage ThumbnailPainter::Kept(const std::string& code, int side) const {
  if (cache_.isEmpty()) return {};  // no home, no cache
  const QImage kept(QString("%1/%2/%3.png").arg(cache_).arg(side).arg(QString::fromStdString(code)));
  // A file of the wrong size, or no file, counts as missing and is painted again.
  return kept.size() == QSize(side, side) ? kept.convertToFormat(QImage::Format_RGB32) : QImage();
}

// Kept whole or not at all; a cache that cannot be written only costs the painting again.
void ThumbnailPainter::Keep(const std::string& code, int side, const QImage& image) const {
  if (cache_.isEmpty()) return;
  const QString folder = QString("%1/%2").arg(cache_).arg(side);
  if (QDir().mkpath(folder)) (void)WritePng(image, QString("%1/%2.png").arg(folder, QString::fromStdString(code)));
}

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
      // Stops even with requests left in the queue; those are dropped.
      if (stopping_) return;
      next = wanted_.front();
      wanted_.pop_front();
    }
    QImage image = Kept(next.first, next.second);
    // A code that decodes to no figure gives a null image, which is emitted all the same but not
    // kept.
    if (image.isNull()) {
      try {
        image = Thumbnail(next.first, next.second);
      } catch (const std::bad_alloc&) {
        continue;  // the placeholder stays
      }
      if (!image.isNull()) Keep(next.first, next.second, image);
    }
    emit painted(QString::fromStdString(next.first), image);
  }
}

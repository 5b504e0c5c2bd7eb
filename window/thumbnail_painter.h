#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Figures painted small, from their codes, on a thread of its own and on the process's
// workers, so that a gallery never blocks its window. The newest request goes first: it is
// what has just come into view. Each picture is kept in `cache`, a folder of PNGs by side and
// code, so that it is painted once: a code paints the same pixels for ever.
class ThumbnailPainter : public QObject {
  Q_OBJECT

 public:
  // $XDG_CACHE_HOME/tavelune/thumbnails, or ~/.cache/tavelune/thumbnails.
  static QString CacheFolder();

  explicit ThumbnailPainter(const QString& cache = CacheFolder(), QObject* parent = nullptr);
  ~ThumbnailPainter() override;

  // `side` device pixels a side.
  void Request(const std::string& code, int side);

 signals:
  void painted(const QString& code, const QImage& image);

 private:
  void Serve();
  QImage Kept(const std::string& code, int side) const;
  void Keep(const std::string& code, int side, const QImage& image) const;

  const QString cache_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::string, int>> wanted_;
  bool stopping_ = false;
  std::thread thread_;
};

// The figure of `code` painted at `side` device pixels a side, as --png paints it at that
// side over 500; a null image for a code that is none.
QImage Thumbnail(const std::string& code, int side);

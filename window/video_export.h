#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <atomic>
#include <thread>

#include "figure/figure_code.h"
#include "video/video_file.h"

// A figure's unfolding written as a video away from the window's thread, so that the window
// answers throughout; a cancel leaves no file behind.
class VideoExport : public QObject {
  Q_OBJECT

 public:
  VideoExport(const tavelune::VideoRequest& request, const QString& path, QObject* parent = nullptr);
  // Cancels what is still being written, and waits for it.
  ~VideoExport() override;

  void Start();
  void Cancel() { cancelled_ = true; }
  const QString& Path() const { return path_; }

 signals:
  void progressed(int done, int total);
  void finished(const tavelune::VideoOutcome& outcome);

 private:
  tavelune::VideoRequest request_;
  QString path_;
  std::atomic<bool> cancelled_{false};
  std::thread thread_;
};

// Asks where and how to keep `figure`'s unfolding, then writes it with a progress dialog whose
// Cancel stops it. Failures are told in a message box.
void ExportVideo(QWidget* window, const tavelune::CodedFigure& figure, double watch_seconds);

#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <atomic>
#include <thread>

#include "figure/figure_code.h"

// A figure written as a print away from the window's thread, a band of rows at a time, so
// that the window answers throughout; a cancel leaves no file behind.
class PrintExport : public QObject {
  Q_OBJECT

 public:
  PrintExport(const tavelune::CodedFigure& figure, int side, double ppi, const QString& path, QObject* parent = nullptr);
  // Cancels what is still being written, and waits for it.
  ~PrintExport() override;

  void Start();
  void Cancel() { cancelled_ = true; }

 signals:
  void progressed(int rows_done, int rows);
  // Where it was not written, why; empty once the whole print is in its file, or cancelled.
  void finished(const QString& failure);

 private:
  tavelune::CodedFigure figure_;
  int side_;
  double ppi_;
  QString path_;
  std::atomic<bool> cancelled_{false};
  std::thread thread_;
};

// Asks for the paper or size, the pixels per inch and the file, then writes the whole figure
// with a progress dialog whose Cancel stops it. Failures are told in a message box.
void SaveForPrint(QWidget* window, const tavelune::CodedFigure& figure);

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "figure/figure_code.h"
#include "figure/figure_picture.h"
#include "image/figure_image.h"
#include "window/print_export.h"

class PrintExportTest : public QObject {
  Q_OBJECT

 private slots:
  // The print runs beside the window's event loop: the whole figure of its code at its
  // side and resolution, or on Cancel not even a temporary file.
  void writesTheWholePrintOrOnCancelNothing() {
    const tavelune::CodedFigure figure = *tavelune::DecodeFigure("3XS0KHSY9M17BF6T10");
    for (const bool cancel : {false, true}) {
      QTemporaryDir folder;
      PrintExport job(figure, cancel ? 12000 : 600, 300, folder.filePath("print.png"));
      QSignalSpy progressed(&job, &PrintExport::progressed);
      QSignalSpy finished(&job, &PrintExport::finished);
      job.Start();
      if (cancel) {
        QTRY_VERIFY_WITH_TIMEOUT(progressed.count() > 0, 20000);  // under way, the file open
        job.Cancel();
      }
      QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
      QCOMPARE(finished.at(0).at(0).toString(), QString());
      const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
      QCOMPARE(left, cancel ? QStringList{} : QStringList{"print.png"});
      if (cancel) continue;
      const QImage print(folder.filePath("print.png"));
      QCOMPARE(print.text(kFigureCodeKey), QString("3XS0KHSY9M17BF6T10"));
      QCOMPARE(print.dotsPerMeterX(), 11811);
      QVERIFY(print.convertToFormat(QImage::Format_RGB32) == ImageOf(*tavelune::PaintedFigure(figure, 1.2)));
    }
  }
};

QTEST_MAIN(PrintExportTest)
#include "print_export_test.moc"

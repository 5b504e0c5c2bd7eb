/*
 * Runs a VideoExport once to the end and once cancelled as soon as it reports progress, writing
 * into a temporary folder, then checks the outcome it signals and which files are left in that
 * folder.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "figure/figure_code.h"
#include "video/video_format.h"
#include "window/video_export.h"

using tavelune::VideoOutcome;

class VideoExportTest : public QObject {
  Q_OBJECT

 private slots:
  void writesTheWholeVideoOrOnCancelNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("watch");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("result");
    // Half a second at 10 frames per second keeps the written case short, while the cancelled case
    // asks for 600 seconds so that frames are still left to write when Cancel arrives.
    QTest::newRow("written") << "figure.mkv" << 0.5 << false << int(VideoOutcome::kWritten);
    QTest::newRow("cancelled at once") << "figure.mp4" << 600.0 << true << int(VideoOutcome::kCancelled);
  }

  // The export runs beside the window's event loop; Cancel leaves not even a temporary file.
  void writesTheWholeVideoOrOnCancelNothing() {
    QFETCH(QString, name);
    QFETCH(double, watch);
    QFETCH(bool, cancel);
    QFETCH(int, result);
    QTemporaryDir folder;
    tavelune::VideoRequest request;
    request.figure = *tavelune::DecodeFigure("3XS0KHSY9M17BF6T10");
    request.format = tavelune::VideoFormatOfPath(name.toStdString());
    request.scale = 0.25;
    request.watch_seconds = watch;
    request.hold_seconds = 0;
    request.fps = 10;
    VideoExport job(request, folder.filePath(name));
    QSignalSpy progressed(&job, &VideoExport::progressed);
    QSignalSpy finished(&job, &VideoExport::finished);
    job.Start();
    if (cancel) {
      // The QTRY_ macros spin the event loop while they wait, which is how signals sent from the
      // export's thread reach the spies.
      QTRY_VERIFY_WITH_TIMEOUT(progressed.count() > 0, 20000);  // under way, a temporary file open
      job.Cancel();
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QCOMPARE(int(finished.at(0).at(0).value<VideoOutcome>().result), result);
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // still fail the comparison.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, result == VideoOutcome::kWritten ? QStringList{name} : QStringList{});
    // After a full write, the last progress report must show done equal to total.
    if (!cancel) QCOMPARE(progressed.last().at(0).toInt(), progressed.last().at(1).toInt());
  }
};

QTEST_MAIN(VideoExportTest)
#include "video_export_test.moc"

/*
 * Checks which route SetAsWallpaper takes. Each row decides whether a portal service is on the
 * session bus and how a gsettings script, the only program on PATH, behaves. The test then
 * compares the saved PNG with WallpaperImage and looks at what each route received.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "figure/figure_code.h"
#include "window/wallpaper.h"

// Run on a session bus of its own (dbus-run-session): the portal there is a stand-in.
class WallpaperTest : public QObject {
  Q_OBJECT

 private slots:
  void throughThePortalElseGnomesSettingsElseTheFileIsNamed_data() {
    QTest::addColumn<bool>("portal");
    QTest::addColumn<int>("settingsStatus");  // of the stand-in gsettings; -1: there is none
    QTest::addColumn<bool>("settingsKeep");   // whether it keeps what it is told, as without a bus it does not
    QTest::addColumn<bool>("set");
    QTest::newRow("the portal") << true << 0 << true << true;
    QTest::newRow("no portal, GNOME's settings") << false << 0 << true << true;
    // Exit status 1 makes every Gsettings call fail; the next row exits 0 but stores nothing, so
    // the read-back prints '' and the setting is judged not to have taken.
    QTest::newRow("neither") << false << 1 << true << false;
    QTest::newRow("gsettings says yes and keeps nothing") << false << 0 << false << false;
    QTest::newRow("no portal, no gsettings") << false << -1 << true << false;
  }

  void throughThePortalElseGnomesSettingsElseTheFileIsNamed() {
    QFETCH(bool, portal);
    QFETCH(int, settingsStatus);
    QFETCH(bool, settingsKeep);
    QFETCH(bool, set);
    QTemporaryDir folder;
    const QString received = folder.filePath("received.png"), settingsLog = folder.filePath("gsettings.log");
    QDir().mkpath(folder.filePath("bin"));
    // With a status of -1 no script is written, so gsettings cannot start at all, since PATH holds
    // only bin.
    if (settingsStatus >= 0) {
      QFile gsettings(folder.filePath("bin/gsettings"));
      QVERIFY(gsettings.open(QIODevice::WriteOnly));
      // set SCHEMA KEY VALUE keeps the value in a file of the key's name; get SCHEMA KEY prints
      // it. Shell builtins only: PATH holds this folder alone.
      gsettings.write(QString("#!/bin/sh\necho \"$*\" >>%1\n"
                              "case $1 in set) [ %3 = 1 ] && printf \"'%s'\\n\" \"$4\" >\"%4/$3\" ;; "
                              "get) if [ -f \"%4/$3\" ]; then read -r v <\"%4/$3\"; echo \"$v\"; else echo \"''\"; fi ;; "
                              "esac\nexit %2\n")
                          .arg(settingsLog)
                          .arg(settingsStatus)
                          .arg(settingsKeep ? 1 : 0)
                          .arg(folder.path())
                          .toUtf8());
      // Executable by its owner; without this, QProcess could not start the script.
      gsettings.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // PATH is replaced for the rest of the process, so only the script written here can answer to
    // the name gsettings.
    qputenv("PATH", folder.filePath("bin").toLocal8Bit());
    QProcess standIn;
    if (portal) {
      // A Python script serves the portal interface and saves the picture it is handed as
      // received.
      standIn.start("/usr/bin/python3", {QFINDTESTDATA("stand_in_portal.py"), received});
      // Waits until the name is owned on the bus; otherwise the portal call could come before the
      // script is ready and fall through to gsettings.
      QVERIFY(QTest::qWaitFor([] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.portal.Desktop").value();
      }, 10000));
    }

    const tavelune::CodedFigure figure = *tavelune::DecodeFigure("3XS0KHSY9M17BF6T10");
    const WallpaperOutcome outcome = SetAsWallpaper(figure, QSize(800, 600), folder.filePath("data"));
    // Stopped straight after the call so that it does not outlive this row.
    standIn.kill();
    standIn.waitForFinished();
    QCOMPARE(outcome.set, set);
    QCOMPARE(outcome.file, folder.filePath("data/wallpaper-3XS0KHSY9M17BF6T10.png"));
    QVERIFY(outcome.message.contains(outcome.file));
    const QImage expected = WallpaperImage(figure, QSize(800, 600));
    QCOMPARE(QImage(outcome.file).convertToFormat(QImage::Format_RGB32), expected);
    // At 800 by 600, the centre (399, 299) lies inside the 600-pixel square and must differ from
    // the black corner, while (99, 300) lies one pixel left of the square, which starts at x 100.
    QCOMPARE(expected.pixel(399, 299) == expected.pixel(0, 0), false);  // the figure, in the middle of black
    QCOMPARE(expected.pixel(99, 300), qRgb(0, 0, 0));
    if (portal) {
      QCOMPARE(QImage(received).convertToFormat(QImage::Format_RGB32), expected);
      // The script logs every call, so no log file means gsettings never ran once the portal
      // succeeded.
      QVERIFY(!QFile::exists(settingsLog));
    } else if (settingsStatus >= 0) {
      QFile log(settingsLog);
      QVERIFY(log.open(QIODevice::ReadOnly));
      const QString said = QString::fromUtf8(log.readAll());
      // The first logged call must set picture-uri to a file URL; picture-uri-dark is reached only
      // when the first key was read back correctly and the loop went on.
      QVERIFY2(said.startsWith("set org.gnome.desktop.background picture-uri file://"), qPrintable(said));
      if (set) QVERIFY2(said.contains("picture-uri-dark"), qPrintable(said));
    }
  }
};

QTEST_MAIN(WallpaperTest)
#include "wallpaper_test.moc"

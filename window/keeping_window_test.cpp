#include <QApplication>
#include <fstream>
#include <unistd.h>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "figure/draw_figure.h"
#include "figure/figure_code.h"
#include "image/figure_image.h"
#include "window/form1.h"
#include "window/open_window.h"
#include "window/status_note.h"

using namespace tavelune;

namespace {

const char* const kCodes[] = {"3XS0KHSY9M17BF6T10", "3YNNA67ME7YF934WSC", "3XV4NXDM1ZE9EJ94P8"};

// Answers every message box that opens, keeping its text.
struct BoxAnswerer {
  QStringList shown;
  QTimer poll;
  BoxAnswerer() {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown << box->text();
        box->accept();
      }
    });
    poll.start(5);
  }
};

QImage PaintedAt(const char* code, int side) {
  RasterSurface surface(RasterSurface::kSize, RasterSurface::kSize, RasterSurface::ScaleToFit(side));
  (void)surface.SetFillSolid();
  (void)RepaintFigure(*DecodeFigure(code), surface);
  return ImageOf(surface).copy();
}

}  // namespace

class KeepingWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(data_.isValid());
    qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", data_.filePath("cache").toLocal8Bit());
    QDir(data_.filePath("cache")).removeRecursively();
    QFile::remove(data_.filePath("tavelune/favourites.txt"));
    QFile::remove(data_.filePath("tavelune/recent.txt"));
  }

  // Ctrl+D keeps the figure on the list, and again takes it away; the gallery paints each
  // favourite from its code at the thumbnail's pixels, shows one activated in the window,
  // and puts one removed back with Undo.
  void favouritesAndTheirGallery() {
    OpenWindow w;
    QVERIFY(w.Open());
    for (const char* code : kCodes) {
      w.form.Show().ShowFigure(*DecodeFigure(code));
      QVERIFY(w.Settled());
      w.form.Actions().FavouriteAction->trigger();
      QVERIFY(w.form.Actions().FavouriteAction->isChecked());
    }
    w.form.Actions().FavouriteAction->trigger();
    QVERIFY(!w.form.Actions().FavouriteAction->isChecked());
    w.form.Actions().FavouriteAction->trigger();
    // The file is written away from the window's thread: read whole, once a check, until it
    // holds its last state (it passes through three lines on its way, the third removed).
    auto written = [this] {
      QFile file(data_.filePath("tavelune/favourites.txt"));
      const QList<QByteArray> lines = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split('\n') : QList<QByteArray>();
      if (lines.size() != 3) return false;
      for (int i = 0; i < 3; ++i) {
        if (!lines[i].startsWith(kCodes[i])) return false;
      }
      return true;
    };
    QTRY_VERIFY(written());

    Gallery* gallery = w.form.Keeping().OpenGallery();
    gallery->show();
    QVERIFY(QTest::qWaitForWindowExposed(gallery));
    QListWidget* list = gallery->FavouritesList();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentRow(), 0);  // the keyboard starts on the first
    QTRY_COMPARE_WITH_TIMEOUT(gallery->ThumbnailsPainted(), 3, 20000);
    for (int i = 0; i < list->count(); ++i) {
      const QImage thumbnail = list->item(i)->icon().pixmap(Gallery::kThumbnailSide).toImage().convertToFormat(QImage::Format_RGB32);
      QCOMPARE(thumbnail, PaintedAt(kCodes[i], Gallery::kThumbnailSide));
    }

    list->setCurrentRow(0);
    emit list->itemActivated(list->item(0));
    QVERIFY(w.Settled());
    QCOMPARE(w.form.Show().Code(), std::optional<std::string>(kCodes[0]));
    gallery->RemoveCurrent();
    QCOMPARE(list->count(), 2);
    QVERIFY(!w.form.Actions().FavouriteAction->isChecked());
    QTest::keySequence(gallery, QKeySequence::Undo);  // back where it stood, not at the end
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QString(kCodes[0]));
    QVERIFY(w.form.Actions().FavouriteAction->isChecked());
    QCOMPARE(gallery->RecentList()->item(0)->data(Qt::UserRole).toString(), QString(kCodes[0]));  // the newest first
  }

  // A line of the favourites that is no entry is kept as it stands and told once, when the
  // gallery first shows the list.
  // Copy, Copy Code and Add to Favourites say what they did for a moment; the window's size
  // is kept for the next run.
  void actionsSaySoAndTheWindowIsKept() {
    {
      OpenWindow w;
      QVERIFY(w.Open());
      const WindowActions& a = w.form.Actions();
      const StatusNote* note = w.form.findChild<StatusNote*>();
      QVERIFY(note && !note->isVisible());
      const std::pair<QAction*, QString> said[] = {{a.CopyAction, "The figure is copied."},
                                                   {a.FavouriteAction, "Added to favourites."},
                                                   {a.FavouriteAction, "Removed from favourites."},
                                                   {a.CopyCodeAction, "The code is copied."}};
      for (const auto& [action, words] : said) {
        action->trigger();
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), words);
      }
      QTRY_VERIFY_WITH_TIMEOUT(!note->isVisible(), 2 * StatusNote::kShownMilliseconds);
      w.form.resize(900, 700);
      w.form.close();
    }
    OpenWindow again;
    again.form.RestoreChoices();
    QVERIFY(again.Open());
    QCOMPARE(again.form.size(), QSize(900, 700));
  }

  void damagedLinesAreKeptAndToldOnce() {
    QDir().mkpath(data_.filePath("tavelune"));
    QFile file(data_.filePath("tavelune/favourites.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(kCodes[0]) + " 2026-12-12\nNOT A CODE\n");
    file.close();
    OpenWindow w;
    BoxAnswerer boxes;
    QVERIFY(w.Open());
    w.form.Actions().FavouritesAction->trigger();
    QTRY_COMPARE(boxes.shown.filter("Line 2 of").size(), 1);
    QCOMPARE(w.form.Keeping().OpenGallery()->FavouritesList()->count(), 1);
    w.form.Actions().FavouriteAction->trigger();  // another figure added: the file rewritten
    w.form.Keeping().OpenGallery()->close();
    w.form.Actions().FavouritesAction->trigger();
    QTest::qWait(50);
    QCOMPARE(boxes.shown.filter("Line 2 of").size(), 1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\nNOT A CODE\n"));
  }

  // A file damaged throughout is counted in one line, not listed line by line.
  void manyDamagedLinesAreCounted() {
    QDir().mkpath(data_.filePath("tavelune"));
    QFile file(data_.filePath("tavelune/favourites.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("NOT A CODE\n").repeated(KeptFigures::kDamagedLinesNamed + 1));
    file.close();
    OpenWindow w;
    BoxAnswerer boxes;
    QVERIFY(w.Open());
    w.form.Actions().FavouritesAction->trigger();
    QTRY_COMPARE(boxes.shown.filter(QString("%1 lines of").arg(KeptFigures::kDamagedLinesNamed + 1)).size(), 1);
    QCOMPARE(boxes.shown.filter("Line").size(), 0);
  }

  // A list that cannot be written is kept for the run, and said once; a code on the
  // clipboard and a PNG that tavelune saved open their figures, and a PNG without a code says so.
  void unsavedListsPastedCodesAndOpenedFiles() {
    qputenv("XDG_DATA_HOME", data_.filePath("not-a-folder").toLocal8Bit());
    QFile("/dev/null").copy(data_.filePath("not-a-folder"));
    OpenWindow w;
    BoxAnswerer boxes;
    QVERIFY(w.Open());
    w.form.Actions().FavouriteAction->trigger();
    QVERIFY(w.form.Actions().FavouriteAction->isChecked());
    QTRY_VERIFY2(boxes.shown.filter("until tavelune ends").size() == 1, qPrintable(boxes.shown.join(" | ")));
    w.form.Command1_Click();
    QVERIFY(w.Settled());
    w.form.Actions().FavouriteAction->trigger();
    QCOMPARE(w.form.Keeping().Kept().Favourites().size(), std::size_t(2));
    QTest::qWait(50);
    QCOMPARE(boxes.shown.filter("until tavelune ends").size(), 1);

    // A code wherever it stands: typed, in a link, in a line of a list, in a copied picture.
    QImage copied = PaintedAt(kCodes[1], 50);
    copied.setText(kFigureCodeKey, kCodes[1]);
    const QString texts[] = {QString("  %1 ").arg(kCodes[1]).toLower(), QString("https://x.example/#%1").arg(kCodes[0]),
                             QString("%1 2026-12-12 The blue one").arg(kCodes[2])};
    const char* wanted[] = {kCodes[1], kCodes[0], kCodes[2], kCodes[1]};
    for (int i = 0; i < 4; ++i) {
      if (i < 3) QGuiApplication::clipboard()->setText(texts[i]);
      if (i == 3) QGuiApplication::clipboard()->setImage(copied);
      w.form.Actions().PasteCodeAction->trigger();
      QVERIFY(w.Settled());
      QCOMPARE(w.form.Show().Code(), std::optional<std::string>(wanted[i]));
    }
    QGuiApplication::clipboard()->setText("no code");
    w.form.Actions().PasteCodeAction->trigger();
    QTRY_VERIFY(boxes.shown.filter("clipboard holds no figure code").size() == 1);
    QGuiApplication::clipboard()->setText("3X8FNJ450PFKY2HA6D");
    w.form.Actions().PasteCodeAction->trigger();
    QTRY_VERIFY(boxes.shown.filter("\"3X8FNJ450PFKY2HA6D\" is not a figure code: its characters do not agree").size() == 1);

    const QString saved = data_.filePath("saved.png"), plain = data_.filePath("plain.png");
    QImage figure = PaintedAt(kCodes[2], 100);
    figure.setText(kFigureCodeKey, kCodes[2]);
    QVERIFY(figure.save(saved));
    QVERIFY(PaintedAt(kCodes[2], 100).save(plain));
    w.form.Keeping().OpenFigureFile(saved);
    QVERIFY(w.Settled());
    QCOMPARE(w.form.Show().Code(), std::optional<std::string>(kCodes[2]));
    w.form.Keeping().OpenFigureFile(plain);
    QTRY_VERIFY(boxes.shown.filter("tavelune did not save it").size() == 1);
    QCOMPARE(w.form.Show().Code(), std::optional<std::string>(kCodes[2]));

    // A file dropped from a source that offers to move it is copied: opened, never taken.
    w.form.Show().ShowFigure(*DecodeFigure(kCodes[0]));
    QVERIFY(w.Settled());
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(saved)});
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(QPoint(10, 10), offered, &dragged, Qt::LeftButton, {});
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(&w.form, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(10, 10), offered, &dragged, Qt::LeftButton, {});
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(&w.form, &drop);
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QVERIFY(w.Settled());
    QCOMPARE(w.form.Show().Code(), std::optional<std::string>(kCodes[2]));
    QVERIFY(QFile::exists(saved));
  }

  // The first screenful of a gallery of 500 favourites, and the memory with it open.
  void aLargeGalleryPaintsWhatIsInView() {
    QString text;
    for (std::uint64_t i = 1; i <= 500; ++i) text += QString::fromStdString(CodedFigure{i * 7919, {}}.Code()) + " 2026-12-12\n";
    QDir().mkpath(data_.filePath("tavelune"));
    QFile file(data_.filePath("tavelune/favourites.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toLatin1());
    file.close();
    KeptFigures kept;
    // Painted the first time, then read from the cache of pictures, the same.
    QList<QImage> first;
    for (const char* time : {"painted", "kept"}) {
      QElapsedTimer clock;
      clock.start();
      ThumbnailPainter painter;
      Gallery gallery(kept, painter);
      gallery.show();
      QVERIFY(QTest::qWaitForWindowExposed(&gallery));
      QTRY_COMPARE(gallery.FavouritesList()->count(), 500);  // read away from this thread
      const int inView = gallery.ThumbnailsAsked();
      QVERIFY(inView > 0 && inView < 100);
      QVERIFY(QTest::qWaitFor([&] { return gallery.ThumbnailsPainted() == inView; }, 20000));
      std::ifstream statm("/proc/self/statm");
      long pages = 0, resident = 0;
      statm >> pages >> resident;
      qInfo("a gallery of 500, %s: the first %d pictures in %lld ms; the process holds %ld MB", time, inView,
            clock.elapsed(), resident * sysconf(_SC_PAGESIZE) >> 20);
      QList<QImage> pictures;
      for (int i = 0; i < inView; ++i) pictures << gallery.FavouritesList()->item(i)->icon().pixmap(Gallery::kThumbnailSide).toImage();
      if (first.isEmpty()) {
        first = pictures;
        const std::string code = CodedFigure{7919, {}}.Code();
        QCOMPARE(first[0].convertToFormat(QImage::Format_RGB32), PaintedAt(code.c_str(), Gallery::kThumbnailSide));
      } else {
        QCOMPARE(pictures, first);
      }
      gallery.FavouritesList()->scrollToBottom();
      QTRY_VERIFY_WITH_TIMEOUT(gallery.ThumbnailsAsked() > inView, 5000);
      QVERIFY2(gallery.ThumbnailsAsked() < 200, "only what comes into view");
    }
  }

 private:
  QTemporaryDir data_;
};

QTEST_MAIN(KeepingWindowTest)
#include "keeping_window_test.moc"

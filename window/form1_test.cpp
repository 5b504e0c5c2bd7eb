#include <QResizeEvent>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QAction>
#include <QStyleHints>
#include <QMenu>
#include <cmath>
#include <fstream>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>

#include "figure/draw_figure.h"
#include "figure/figure_code.h"
#include "figure/figure_fakes.h"
#include "figure/figure_picture.h"
#include "figure/unfolding_figure.h"
#include "image/figure_image.h"
#include "runtime/sanitizers.h"
#include "image/png_file.h"
#include "window/form1.h"
#include "window/open_window.h"

using namespace tavelune;
using tavelune::testing::RecordingSurface;

namespace {

std::vector<std::uint32_t> PixelsOf(const RasterSurface& s) {
  return {s.Bits(), s.Bits() + static_cast<std::size_t>(s.Width()) * s.Height()};
}

int PaintedPixels(const RasterSurface& s) {
  int n = 0;
  for (const std::uint32_t p : PixelsOf(s)) n += (p & 0xffffffu) != 0;
  return n;
}

// Answers the next message box, keeping its text, once it is open.
void AnswerTheNextBox(QStringList& shown) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [&shown, poll] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown << box->text();
      box->accept();
      poll->deleteLater();
    }
  });
  poll->start(5);
}

// One heap for every thread, from before the first thread, and every large block mapped and
// unmapped on its own: a thread's heap, or a large block freed, would hold address space in
// reserve, and a surface that should not fit under a test's limit on it would fit there.
const bool kOneHeap = mallopt(M_ARENA_MAX, 1) == 1 && mallopt(M_MMAP_THRESHOLD, 256 << 10) == 1;

// What was asked for is shown: a whole figure is painted off the window's thread.
void Settle(Form1& form) { QTRY_VERIFY_WITH_TIMEOUT(!form.Show().Painting(), 20000); }

long VirtualBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  statm >> size;
  return size * sysconf(_SC_PAGESIZE);
}

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// A clock that presses the button a few more times from inside the first figure,
// as a user's impatient clicks arrive while the figure is painted.
class ImpatientClock final : public Clock {
 public:
  QPushButton* button = nullptr;
  int calls = 0;
  std::optional<float> SecondsSinceMidnight() override {
    if (++calls == 3 && button) {
      const QPointF at = QRectF(button->rect()).center();
      for (int i = 0; i < 4; ++i) {
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
          QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                              Qt::NoModifier));
        }
      }
    }
    return 1000.0f + calls;
  }
};

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void laysOutTheSurfaceAndTheButton() {
    testing::FixedClock clock;
    Pcg32Source random;
    Form1 form({clock, random});
    QCOMPARE(form.windowTitle(), QString("Form1"));
    QCOMPARE(form.Picture1->geometry(), QRect(56, 64, 500, 500));
    QCOMPARE(form.Command1->geometry(), QRect(576, 544, 57, 17));
    QCOMPARE(form.Command1->text(), QString("new"));
    QVERIFY(form.width() >= 633 && form.height() >= 564);
    QVERIFY(form.minimumWidth() >= 633 && form.minimumHeight() >= 564);
    QCOMPARE(form.Picture1->nextInFocusChain(), static_cast<QWidget*>(form.Command1));
    // Larger (maximised), the surface and the button move together to the middle; smaller,
    // they stay where they were.
    for (const auto& [size, picture] : {std::pair{QSize(1201, 1000), QRect(312, 250, 500, 500)},
                                        std::pair{QSize(640, 570), QRect(56, 64, 500, 500)}}) {
      QResizeEvent resized(size, form.size());
      form.resize(size);  // a hidden window is told of it when it is shown; here at once
      QCoreApplication::sendEvent(&form, &resized);
      QCOMPARE(form.Picture1->geometry(), picture);
      QCOMPARE(form.Command1->geometry(), QRect(576, 544, 57, 17).translated(picture.topLeft() - QPoint(56, 64)));
    }
  }

  void paintsTheFirstFigureWhenFirstShown() {
    testing::FixedClock clock;
    Pcg32Source random;
    Form1 form({clock, random});
    QCOMPARE(PaintedPixels(form.Picture1->Surface()), 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle(form);
    const int painted = PaintedPixels(form.Picture1->Surface());
    QVERIFY2(painted > 5000 && painted < 500 * 500, qPrintable(QString::number(painted)));
    QVERIFY(form.Picture1->Surface().FillSolid());
  }

  void aPressWipesTheSurfaceAndPaintsANewFigureWithTheDirectionsKept() {
    testing::FixedClock clock;
    Pcg32Source random;
    Form1 form({clock, random});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle(form);
    const auto first = PixelsOf(form.Picture1->Surface());

    // What the press must give: a black surface, then the next figure from the same
    // random state and the directions the first figure left.
    Pcg32Source randomThen = random;
    Directions directionsThen = form.Show().Shown().directions;
    RasterSurface expected;
    QVERIFY(expected.SetFillSolid() == Status::kOk);
    QVERIFY(DrawFigure(directionsThen, expected, {clock, randomThen}) == Status::kOk);

    QTest::mouseClick(form.Command1, Qt::LeftButton);
    Settle(form);
    const auto second = PixelsOf(form.Picture1->Surface());
    QVERIFY(second != first);
    QVERIFY(second == PixelsOf(expected));
    QCOMPARE(form.Show().Shown().directions.fre, directionsThen.fre);
    QCOMPARE(form.Show().Shown().directions.fgr, directionsThen.fgr);
    QCOMPARE(form.Show().Shown().directions.fbl, directionsThen.fbl);
    QCOMPARE(form.Show().Shown().directions.fr, directionsThen.fr);
  }

  void takesABurstOfPressesOneByOne() {
    ImpatientClock clock;
    Pcg32Source random;
    Form1 form({clock, random});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle(form);
    QSignalSpy clicks(form.Command1, &QPushButton::clicked);
    clock.button = form.Command1;
    QTest::mouseClick(form.Command1, Qt::LeftButton);  // the clock's third call, inside this figure
    QTRY_COMPARE(clicks.count(), 5);
    Settle(form);
  }

  void tellsTheUserWhenAHandlerFailsAndKeepsRunning() {
    testing::FixedClock broken(std::nullopt);
    Pcg32Source random;
    Form1 form({broken, random});
    QStringList shown;
    AnswerTheNextBox(shown);
    form.show();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains("clock"), qPrintable(shown[0]));
    QCOMPARE(PaintedPixels(form.Picture1->Surface()), 0);
    AnswerTheNextBox(shown);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    Settle(form);
    QCOMPARE(shown.size(), 2);
    QVERIFY(form.isVisible());
  }

  // A new pixel density repaints the same figure at it, and the next figure goes on from
  // the directions the figure left, as if nothing had happened.
  void aNewPixelDensityRepaintsTheSameFigure() {
    testing::FixedClock clock;
    Pcg32Source random;
    Form1 form({clock, random});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle(form);
    const auto code = form.Show().Code();
    QVERIFY(code.has_value());
    const Directions left = form.Show().Shown().directions;

    form.Picture1_DensityChanged(2);
    Settle(form);
    const RasterSurface& sharp = form.Picture1->Surface();
    QCOMPARE(sharp.Width(), 1000);
    QCOMPARE(form.Picture1->Image().devicePixelRatio(), 2.0);
    RasterSurface expected(500, 500, 2);
    QVERIFY(expected.SetFillSolid() == Status::kOk);
    (void)RepaintFigure(*DecodeFigure(*code), expected);
    QVERIFY(PixelsOf(sharp) == PixelsOf(expected));
    QCOMPARE(form.Show().Code(), code);
    QCOMPARE(form.Show().Shown().directions.fre, left.fre);
    QCOMPARE(form.Show().Shown().directions.fr, left.fr);

    Pcg32Source randomThen = random;
    Directions directionsThen = left;
    RasterSurface next(500, 500, 2);
    QVERIFY(next.SetFillSolid() == Status::kOk);
    QVERIFY(DrawFigure(directionsThen, next, {clock, randomThen}) == Status::kOk);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    Settle(form);
    form.Picture1_DensityChanged(2);  // the offscreen screen itself stays at 1
    Settle(form);
    QVERIFY(PixelsOf(form.Picture1->Surface()) == PixelsOf(next));
  }

  // A density whose image cannot be allocated keeps the last figure and says so.
  void aSurfaceThatCannotBeAllocatedKeepsTheLastFigure() {
    if (kThreadSanitizer) QSKIP("ThreadSanitizer's allocator pays no heed to a limit on address space");
    OpenWindow window;
    Form1& form = window.form;
    QVERIFY(window.Open());
    const auto before = PixelsOf(form.Picture1->Surface());
    QStringList shown;
    AnswerTheNextBox(shown);
    // Room for the message box, not for 4000 x 4000 pixels.
    QVERIFY(kOneHeap);
    rlimit limit{};
    QVERIFY(getrlimit(RLIMIT_AS, &limit) == 0);
    const rlimit tight{static_cast<rlim_t>(VirtualBytes() + (48L << 20)), limit.rlim_max};
    QVERIFY(setrlimit(RLIMIT_AS, &tight) == 0);
    form.Picture1_DensityChanged(8);
    Settle(form);
    QVERIFY(setrlimit(RLIMIT_AS, &limit) == 0);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains("memory"), qPrintable(shown[0]));
    QCOMPARE(form.Picture1->Surface().Scale(), 1.0);
    QVERIFY(PixelsOf(form.Picture1->Surface()) == before);
  }

  // The figure of a code is the first one; "new" goes on from the directions it left.
  void opensWithTheFigureOfACode() {
    testing::FixedClock clock;
    Pcg32Source random;
    const CodedFigure coded{0x0123456789abcdefULL, {-1, 1, -1, 1}};
    Form1 form({clock, random});
    form.SetFirstFigure(coded);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle(form);
    QCOMPARE(form.Show().Code(), std::optional<std::string>(EncodeFigure(coded)));
    QCOMPARE(form.Picture1->toolTip(), QString::fromStdString(EncodeFigure(coded)));
    RasterSurface expected;
    QVERIFY(expected.SetFillSolid() == Status::kOk);
    const Directions left = RepaintFigure(coded, expected);
    QVERIFY(PixelsOf(form.Picture1->Surface()) == PixelsOf(expected));
    QCOMPARE(form.Show().Shown().directions.fre, left.fre);
    QCOMPARE(form.Show().Shown().directions.fgr, left.fgr);
    QCOMPARE(form.Show().Shown().directions.fbl, left.fbl);
    QCOMPARE(form.Show().Shown().directions.fr, left.fr);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    Settle(form);
    QVERIFY(form.Show().Code() != std::optional<std::string>(EncodeFigure(coded)));
  }

  // Saving writes the surface's pixels with the code, whole or not at all.
  void savesTheFigureAsPngWithItsCode() {
    OpenWindow window;
    Form1& form = window.form;
    QVERIFY(window.Open());
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.png");
    QCOMPARE(form.Export().SaveFigure(path), QString());
    QImage saved(path);
    QCOMPARE(saved.size(), QSize(500, 500));
    QCOMPARE(saved.text(kFigureCodeKey), QString::fromStdString(*form.Show().Code()));
    QVERIFY(saved.convertToFormat(QImage::Format_RGB32) == form.Picture1->Image());

    const QString missing = dir.filePath("no/such/folder/kept.png");
    const QString failure = form.Export().SaveFigure(missing);
    QVERIFY2(failure.contains(missing), qPrintable(failure));
    QVERIFY(!QFile::exists(missing));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.png"});  // nothing half-written

    form.Export().CopyFigure();
    QVERIFY(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32) == form.Picture1->Image());
  }

  // The keyboard reaches "new" in every way a user tries, and a screen reader finds the
  // picture by name, with the code as its description.
  void theKeyboardPaintsNewFiguresAndThePictureHasAName() {
    OpenWindow window;
    Form1& form = window.form;
    QVERIFY(window.Open());
    QCOMPARE(form.Picture1->accessibleName(), QString("Figure"));
    QCOMPARE(form.Command1->accessibleName().isEmpty() ? form.Command1->text() : form.Command1->accessibleName(), QString("new"));
    form.activateWindow();
    form.Command1->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::New), QKeySequence(Qt::Key_F5),
                                     QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
      const auto before = form.Show().Code();
      QTest::keySequence(QApplication::focusWidget(), keys);
      QTRY_VERIFY2(form.Show().Code() != before, qPrintable(keys.toString()));
      QCOMPARE(form.Picture1->accessibleDescription(), QString::fromStdString(*form.Show().Code()));
    }
    // Shift+F10 opens the picture's context menu, as the Menu key does.
    QString firstItem;
    QTimer::singleShot(0, [&firstItem] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        firstItem = menu->actions().value(0)->text();
        menu->close();
      }
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    Settle(form);
    QCOMPARE(firstItem, QString("Copy"));
    // F1 and ? list the keys: every shortcut of the window is in the list.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_Question)}) {
      QStringList shown;
      AnswerTheNextBox(shown);
      form.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      QTest::keySequence(&form, keys);
      QTRY_COMPARE(shown.size(), 1);
      for (const QAction* action : form.actions()) {
        for (const QKeySequence& shortcut : action->shortcuts()) {
          const QString text = shortcut.toString(QKeySequence::NativeText).toHtmlEscaped();
          QVERIFY2(shown[0].contains(text), qPrintable(text));
        }
      }
    }
  }

  // Watching: the window's frames, paced by its clock, unfold the figure to the whole
  // figure as painted at once (the player's own tests follow every frame); what is kept
  // meanwhile is the whole figure.
  void aWatchedFigureUnfoldsThroughTheWindowsFrames() {
    testing::FixedClock clock;
    Pcg32Source random;
    double now = 0;
    Form1 form({clock, random});
    form.Show().SetSteadyClock([&now] { return now; });
    form.Show().Watch(5);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle(form);
    QVERIFY(form.Show().Shown().unfolding);
    const CodedFigure start = *DecodeFigure(*form.Show().Code());
    now = 2.5;
    form.Picture1_Frame();
    QCOMPARE(form.Show().Shown().steps, UnfoldingFigure::kMostStepsPerFrame);
    // Half unfolded on the screen, what is saved or copied is the whole figure its code names.
    const QImage whole = ImageOf(*PaintedFigure(start, 1)).copy();
    QVERIFY(form.Picture1->Image() != whole);
    QTemporaryDir dir;
    QCOMPARE(form.Export().SaveFigure(dir.filePath("kept.png")), QString());
    QVERIFY(QImage(dir.filePath("kept.png")).convertToFormat(QImage::Format_RGB32) == whole);
    form.Export().CopyFigure();
    QVERIFY(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32) == whole);
    now = 5;
    while (form.Show().Shown().unfolding) form.Picture1_Frame();
    RasterSurface atOnce;
    QVERIFY(atOnce.SetFillSolid() == Status::kOk);
    const Directions left = RepaintFigure(start, atOnce);
    QVERIFY(PixelsOf(form.Picture1->Surface()) == PixelsOf(atOnce));
    QVERIFY(form.Show().Shown().directions == left);
  }

  // "new" while a figure unfolds: the rest is computed at once, so the next figure begins
  // with the directions the whole figure leaves; switching watching off completes it.
  void aPressWhileUnfoldingStartsTheNextFromTheWholeFiguresDirections() {
    testing::FixedClock clock;
    Pcg32Source random;
    double now = 0;
    Form1 form({clock, random});
    form.Show().SetSteadyClock([&now] { return now; });
    form.Show().Watch(5);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle(form);
    const CodedFigure first = *DecodeFigure(*form.Show().Code());
    now = 0.7;
    form.Picture1_Frame();
    RecordingSurface ignored;
    const Directions left = RepaintFigure(first, ignored);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    Settle(form);
    QVERIFY(form.Show().Shown().unfolding);
    const auto second = DecodeFigure(*form.Show().Code());
    QCOMPARE(second->directions.fre, left.fre);
    QCOMPARE(second->directions.fgr, left.fgr);
    QCOMPARE(second->directions.fbl, left.fbl);
    QCOMPARE(second->directions.fr, left.fr);
    QCOMPARE(PaintedPixels(form.Picture1->Surface()), 0);  // wiped; the new one starts at its first disc

    form.Show().Watch(0);
    QVERIFY(!form.Show().Shown().unfolding);
    RasterSurface whole;
    QVERIFY(whole.SetFillSolid() == Status::kOk);
    (void)RepaintFigure(*second, whole);
    QVERIFY(PixelsOf(form.Picture1->Surface()) == PixelsOf(whole));
    form.close();  // closing while unfolding is taken at once
    QVERIFY(!form.isVisible());
  }

  // Back and forward through the figures of the run, each repainted from its code, and "new"
  // after going back goes on from the figure on screen, dropping those ahead.
  void goesBackAndForwardThroughTheFiguresShown() {
    OpenWindow window;
    Form1& form = window.form;
    QVERIFY(window.Open());
    std::vector<std::string> codes{*form.Show().Code()};
    for (int i = 0; i < 2; ++i) {
      QTest::mouseClick(form.Command1, Qt::LeftButton);
      Settle(form);
      codes.push_back(*form.Show().Code());
    }
    QVERIFY(!form.Actions().NextAction->isEnabled());
    auto shows = [&form](const std::string& code) {
      RasterSurface expected;
      (void)expected.SetFillSolid();
      const Directions left = RepaintFigure(*DecodeFigure(code), expected);
      return form.Show().Code() == code && PixelsOf(form.Picture1->Surface()) == PixelsOf(expected) &&
             form.Show().Shown().directions.fre == left.fre && form.Show().Shown().directions.fgr == left.fgr && form.Show().Shown().directions.fbl == left.fbl && form.Show().Shown().directions.fr == left.fr;
    };
    form.Actions().PreviousAction->trigger();
    Settle(form);
    form.Actions().PreviousAction->trigger();
    Settle(form);
    QVERIFY(shows(codes[0]));
    QVERIFY(!form.Actions().PreviousAction->isEnabled());
    form.Actions().NextAction->trigger();
    Settle(form);
    QVERIFY(shows(codes[1]));
    QVERIFY(form.Actions().NextAction->isEnabled());

    form.Actions().CopyCodeAction->trigger();
    Settle(form);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(codes[1]));

    const Directions left = form.Show().Shown().directions;
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    Settle(form);
    const auto fourth = DecodeFigure(*form.Show().Code());
    QCOMPARE(fourth->directions.fre, left.fre);
    QCOMPARE(fourth->directions.fr, left.fr);
    QVERIFY(!form.Actions().NextAction->isEnabled());
    form.Actions().PreviousAction->trigger();
    Settle(form);
    QVERIFY(shows(codes[1]));
  }

  // Full screen: the figure alone, centred, at the screen's device pixels, painted again
  // from its code; Esc gives back the window's layout.
  void fullScreenShowsTheSameFigureAsLargeAsTheScreenAllows() {
    OpenWindow window;
    Form1& form = window.form;
    QVERIFY(window.Open());
    const std::string code = *form.Show().Code();
    form.Actions().FullScreenAction->trigger();
    QTRY_VERIFY(form.isFullScreen());
    QTRY_COMPARE(form.size(), form.screen()->size());
    const QSize screen = form.size();
    const int side = std::min(screen.width(), screen.height());
    QCOMPARE(form.Picture1->geometry(), QRect((screen.width() - side) / 2, (screen.height() - side) / 2, side, side));
    QVERIFY(form.Command1->isHidden());
    QTRY_COMPARE(form.Picture1->Surface().Width(), side);
    Settle(form);
    RasterSurface expected(500, 500, side / 500.0);
    (void)expected.SetFillSolid();
    (void)RepaintFigure(*DecodeFigure(code), expected);
    QVERIFY(PixelsOf(form.Picture1->Surface()) == PixelsOf(expected));

    QTest::keyClick(&form, Qt::Key_Escape);
    Settle(form);
    QTRY_VERIFY(!form.isFullScreen());
    QTRY_COMPARE(form.Picture1->geometry(), QRect(56, 64, 500, 500));  // once the window is its old size again
    QCOMPARE(form.Command1->geometry(), QRect(576, 544, 57, 17));
    QVERIFY(form.Command1->isVisible());
    QTRY_COMPARE(form.Picture1->Surface().Width(), 500);
    QCOMPARE(form.Show().Code(), std::optional<std::string>(code));
  }

  // In full screen a click beside the figure paints a new one, as a click on it does, and a
  // double click leaves full screen without painting, as another enters it; Ctrl+Q closes
  // the window.
  void fullScreenClicksAndTheKeyThatQuits() {
    OpenWindow window;
    Form1& form = window.form;
    QVERIFY(window.Open());
    form.SetFullScreen(true);
    QTRY_VERIFY(form.isFullScreen());
    const auto first = form.Show().Code();
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(2, 2));
    Settle(form);
    QTRY_VERIFY(form.Show().Code() != first);
    const auto second = form.Show().Code();
    const QPoint centre = form.Picture1->rect().center();
    QTest::mouseClick(form.Picture1, Qt::LeftButton, {}, centre);
    Settle(form);
    QTest::mouseDClick(form.Picture1, Qt::LeftButton, {}, centre);
    QTRY_VERIFY(!form.isFullScreen());
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    QCOMPARE(form.Show().Code(), second);
    QTest::mouseDClick(form.Picture1, Qt::LeftButton, {}, form.Picture1->rect().center());
    QTRY_VERIFY(form.isFullScreen());  // and back again
    form.SetFullScreen(false);
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
    Settle(form);
    QTRY_VERIFY(!form.isVisible());
  }

  // A whole figure is painted off the window's thread: the press returns at once, and a
  // press meanwhile waits its turn, then starts from the directions the whole figure leaves.
  void aPressWhilePaintingWaitsItsTurn() {
    OpenWindow window;
    Form1& form = window.form;
    QVERIFY(window.Open());
    form.Picture1_DensityChanged(4);
    Settle(form);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QVERIFY(form.Show().Painting());
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    Settle(form);
    const CodedFigure second = *DecodeFigure(*form.Show().Code());
    form.Actions().PreviousAction->trigger();
    Settle(form);
    RecordingSurface ignored;
    QVERIFY(second.directions == RepaintFigure(*DecodeFigure(*form.Show().Code()), ignored));
    QCOMPARE(form.Picture1->Surface().Width(), 2000);
  }

  // The slideshow paints the next figure once the last has been shown for its pause.
  void theSlideshowPaintsTheNextFigureAfterThePauseAndWaitsForADialog() {
    OpenWindow window;
    Form1& form = window.form;
    QVERIFY(window.Open());
    const auto first = form.Show().Code();
    form.Show().Slideshow(1);
    QVERIFY(form.Actions().SlideshowAction->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(form.Show().Code() != first, 10000);
    // A dialog of the window holds the slideshow, so that it keeps the figure the user sees.
    Settle(form);
    const auto before = form.Show().Code();
    QDialog dialog(&form);
    std::optional<std::string> during;
    QTimer::singleShot(2500, &dialog, [&] {
      during = form.Show().Code();
      dialog.accept();
    });
    dialog.exec();
    QCOMPARE(during, before);
    QTRY_VERIFY_WITH_TIMEOUT(form.Show().Code() != before, 10000);
    form.Show().Slideshow(0);
  }

  void twoHundredPressesKeepTheMemoryFlat() {
    if (kThreadSanitizer) QSKIP("ThreadSanitizer's allocator and shadow memory are not the program's");
    SystemClock clock;
    Pcg32Source random;
    Form1 form({clock, random});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Settle(form);
    long afterTenth = 0;
    for (int press = 1; press <= 200; ++press) {
      QTest::mouseClick(form.Command1, Qt::LeftButton);
      Settle(form);
      QCoreApplication::processEvents();
      if (press == 10) afterTenth = ResidentBytes();
    }
    const long growth = ResidentBytes() - afterTenth;
    qInfo("resident memory grew by %ld KiB from the 10th press to the 200th", growth / 1024);
    QVERIFY2(growth < 4L << 20, qPrintable(QString("grew by %1 bytes").arg(growth)));
  }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"

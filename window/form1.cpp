/*
 * Builds the main window and routes what it receives. Button presses, actions, picture signals,
 * keys, mouse clicks, drops and window events go to the show, keeping or export controller, or to
 * the layout. The show's `answered` signal comes back through ShowAnswer, which refreshes the
 * tooltip, the accessible description and which actions are enabled or checked. Failures from all
 * three controllers end in ReportFailure. The first figure is painted once, on the first
 * non-spontaneous show, through Form_Load. Settings keep the watch pace and the window geometry
 * between runs.
 */
#include "window/form1.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QShowEvent>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <new>

#include "figure/figure_picture.h"
#include "figure/show_pace.h"
#include "screensaver/screensaver_list.h"
#include "surface/kernel_paths.h"

using tavelune::FigurePlayer;
using tavelune::RasterSurface;
using tavelune::Status;

namespace {

// Settings keys written by WatchChosen and closeEvent and read back by RestoreChoices.
constexpr char kWatchSetting[] = "watch/seconds";
constexpr char kGeometrySetting[] = "window/geometry";

}  // namespace

// The initialiser list follows the header's declaration order, and that order is needed: Picture1
// and actions_ exist before show_, keeping_ and export_ take them, and keeping_ and export_ take
// show_ only once it is built.
Form1::Form1(tavelune::Runtime runtime, tavelune::WorkerPool& workers, QWidget* parent)
    : QWidget(parent),
      Picture1(new PictureBox(this)),
      Command1(new QPushButton("new", this)),
      runtime_(runtime),
      actions_(std::make_unique<WindowActions>(this)),
      show_(runtime, workers, Picture1, this),
      keeping_(show_, *actions_, this),
      export_(show_, *actions_, Picture1, this),
      layout_(this, Picture1, Command1),
      note_(new StatusNote(Picture1, this)) {
  setObjectName("Form1");
  setWindowTitle("Form1");
  Picture1->setObjectName("Picture1");
  Picture1->setAccessibleName(tr("Figure"));
  Command1->setObjectName("Command1");
  Command1->installEventFilter(this);  // Enter and Return press it, as they do a dialog's buttons
  setAcceptDrops(true);

  setTabOrder(Picture1, Command1);
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  // Queued: the figure is painted again, and a failure told, outside the paint event.
  connect(Picture1, &PictureBox::densityChanged, this, &Form1::Picture1_DensityChanged, Qt::QueuedConnection);
  connect(Picture1, &PictureBox::doubleClicked, this, &Form1::ToggleFullScreen);
  connect(Picture1, &PictureBox::clicked, this, &Form1::FullScreenClicked);
  connect(Picture1, &PictureBox::pointerMoved, this, &Form1::PointerMoved);
  // Single shot: each lone full-screen click starts it once, and only its timeout turns that click
  // into a new figure.
  pending_click_.setSingleShot(true);
  connect(&pending_click_, &QTimer::timeout, this, &Form1::FullScreenClickWaited);

  connect(&show_, &ShowController::answered, this, &Form1::ShowAnswer);
  connect(&show_, &ShowController::failed, this, &Form1::ReportFailure);
  connect(&keeping_, &KeepingController::failed, this, &Form1::ReportFailure);
  connect(&export_, &ExportController::failed, this, &Form1::ReportFailure);
  connect(&keeping_, &KeepingController::done, note_, &StatusNote::Say);
  connect(&export_, &ExportController::done, note_, &StatusNote::Say);
  ConnectActions();
  // Run once with an empty answer, so the tooltip and the actions match the show's state before
  // any figure is painted.
  ShowAnswer({});
}

void Form1::ConnectActions() {
  const WindowActions& a = *actions_;
  connect(a.NewAction, &QAction::triggered, this, &Form1::Command1_Click);
  connect(a.WatchAction, &QAction::triggered, this, &Form1::WatchChosen);
  connect(a.FullScreenAction, &QAction::triggered, this, &Form1::SetFullScreen);
  connect(a.SlideshowAction, &QAction::triggered, this, &Form1::SlideshowChosen);
  connect(a.SlideshowPauses, &QActionGroup::triggered, this, &Form1::SlideshowPauseChosen);
  connect(a.PreviousAction, &QAction::triggered, &show_, &ShowController::Back);
  connect(a.NextAction, &QAction::triggered, &show_, &ShowController::Forward);
  connect(a.ScreensaverAction, &QAction::triggered, this, &Form1::UseAsScreensaver);
  connect(a.ContextMenuAction, &QAction::triggered, this, &Form1::OpenContextMenu);
  connect(a.KeysAction, &QAction::triggered, this, &Form1::ShowKeys);
  connect(a.AboutAction, &QAction::triggered, this, &Form1::ShowAbout);
  connect(a.QuitAction, &QAction::triggered, this, &QWidget::close);
  // ActionsContextMenu builds the picture's context menu from the actions just added to it.
  Picture1->addActions(a.ContextMenu());
  Picture1->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void Form1::WatchChosen(bool on) {
  // Off is stored as 0, which RestoreChoices does not take as a pace, so watching stays off in the
  // next run.
  const double seconds = on ? tavelune::ShowPace::kWatchSeconds : 0;
  show_.Watch(seconds);
  QSettings().setValue(kWatchSetting, seconds);
}

// The pause, in seconds, is the data of the action checked in SlideshowPauses; some action in the
// group must be checked here.
double Form1::ChosenPause() const { return actions_->SlideshowPauses->checkedAction()->data().toDouble(); }

void Form1::SlideshowChosen(bool on) { show_.Slideshow(on ? ChosenPause() : 0); }

void Form1::SlideshowPauseChosen() {
  // A new pause restarts a running slideshow only; otherwise the group's checked action holds it
  // for the next SlideshowChosen.
  if (actions_->SlideshowAction->isChecked()) show_.Slideshow(ChosenPause());
}

void Form1::UseAsScreensaver() {
  const ScreensaverListing listing = AddTaveluneToScreensavers();
  QMessageBox box(listing.ok ? QMessageBox::Information : QMessageBox::Warning, tr("Use as Screensaver"),
                  listing.message, QMessageBox::Ok, this);
  box.exec();
}

void Form1::OpenContextMenu() {
  // A keyboard-reason event at the picture's centre opens the same actions menu there, as the Menu
  // key does.
  QContextMenuEvent event(QContextMenuEvent::Keyboard, Picture1->rect().center(),
                          Picture1->mapToGlobal(Picture1->rect().center()));
  QCoreApplication::sendEvent(Picture1, &event);
}

void Form1::ToggleFullScreen() { SetFullScreen(!isFullScreen()); }

void Form1::PointerMoved() { layout_.PointerMoved(); }

// Called once the double-click interval passes without a second click; full screen is checked
// again, since the window may have left it meanwhile.
void Form1::FullScreenClickWaited() {
  if (isFullScreen()) Command1_Click();
}

void Form1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring from minimised;
  // only Qt's own show fits the layout, and loaded_ limits Form_Load to the first one.
  if (!event->spontaneous()) layout_.FitToScreen();
  if (!loaded_ && !event->spontaneous()) {
    loaded_ = true;
    Form_Load();
    Command1->setFocus();  // the keyboard starts on "new", whose focus is seen
  }
}

void Form1::Form_Load() {
  // With seeding failed the show is never started and the surface stays empty; the failure is told
  // instead.
  if (ReseedFromClock(runtime_) == Status::kFailed) return ReportFailure(tr("The random source could not be seeded from the clock."));
  update();  // the window's own client area shows its background
  // The first figure is painted at the screen's own pixel density.
  if (Picture1->WantedScale() != Picture1->Surface().Scale()) Picture1->Adopt(tavelune::FigureSurface(Picture1->WantedScale()));
  // first_figure_ is read only here, so SetFirstFigure matters only when it is called before the
  // window is first shown.
  show_.Start(first_figure_);
}

void Form1::Command1_Click() { show_.New(); }

void Form1::Picture1_Frame() { show_.Frame(); }

void Form1::Picture1_DensityChanged(double scale) { show_.PaintAgainAt(scale); }

void Form1::RestoreChoices() {
  const QSettings settings;
  const double seconds = settings.value(kWatchSetting, 0.0).toDouble();
  // The stored pace is used only if finite and within (0, kMostWatchSeconds]; 0, NaN, a negative
  // or an oversized value is ignored.
  if (std::isfinite(seconds) && seconds > 0 && seconds <= tavelune::ShowPace::kMostWatchSeconds) show_.Watch(seconds);
  (void)restoreGeometry(settings.value(kGeometrySetting).toByteArray());  // nothing where none was kept
}

// Where the window was and how large, for the next run; not the full screen, which a run
// asks for itself.
void Form1::closeEvent(QCloseEvent* event) {
  if (!isFullScreen()) QSettings().setValue(kGeometrySetting, saveGeometry());
  QWidget::closeEvent(event);
}

// What the show did, shown: the figure's code and the history's ends, and what can be done
// with the figure.
void Form1::ShowAnswer(const FigurePlayer::Answer& answer) {
  // Faults are reported first, but the actions below are still brought up to date.
  if (answer.fault == FigurePlayer::Fault::kNotCleared) ReportFailure(tr("The surface could not be cleared."));
  if (answer.fault == FigurePlayer::Fault::kNoSeed) ReportFailure(tr("The figure could not be seeded from the clock."));
  const WindowActions& a = *actions_;
  const FigurePlayer::Shown& shown = show_.Shown();
  const std::optional<std::string> code = show_.Code();
  const QString text = code ? QString::fromStdString(*code) : QString();
  Picture1->setToolTip(text);
  Picture1->setAccessibleDescription(text);
  // Every action that needs a figure follows whether there is a code: all are enabled with one,
  // all disabled without.
  for (QAction* action : {a.CopyAction, a.CopyCodeAction, a.SaveAsAction, a.ExportVideoAction, a.SaveForPrintAction,
                          a.FavouriteAction, a.WallpaperAction}) {
    action->setEnabled(code.has_value());
  }
  a.PreviousAction->setEnabled(shown.can_go_back);
  a.NextAction->setEnabled(shown.can_go_forward);
  // The checks mirror the show's state, so a watch or a slideshow started by a call rather than
  // from the menu also shows as checked.
  a.WatchAction->setChecked(shown.watch_seconds > 0);
  a.SlideshowAction->setChecked(shown.slideshow_seconds > 0);
  // Only a painted answer asks the picture to repaint.
  if (answer.painted) Picture1->update();
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout_.LayOut();
}

void Form1::SetFullScreen(bool on) {
  // The check is set here too, so that turning full screen on or off by key or double click keeps
  // the menu item in step.
  actions_->FullScreenAction->setChecked(on);
  layout_.SetFullScreen(on);
}

// While a dialog of the window is open the slideshow does not turn.
bool Form1::event(QEvent* event) {
  // Qt sends WindowBlocked when a modal dialog opens over the window and WindowUnblocked when it
  // closes; the show is told of each.
  if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
    show_.Blocked(event->type() == QEvent::WindowBlocked);
  }
  return QWidget::event(event);
}

void Form1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // The state can change from outside the window's own calls, so the action follows the real
  // state. A pending click is dropped when full screen ends, so the first click of a double click
  // that left full screen paints nothing.
  actions_->FullScreenAction->setChecked(isFullScreen());
  if (!isFullScreen()) pending_click_.stop();
  layout_.StateChanged();
}

// In full screen a click anywhere paints a new figure, once it is plain that it is not the
// first of a double click, which leaves full screen.
void Form1::FullScreenClicked() {
  if (!isFullScreen()) return;
  if (pending_click_.isActive()) return pending_click_.stop();  // the double click's second release
  // The click waits one platform double-click interval; a second release within that interval
  // stops the timer instead.
  pending_click_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
  // Releases on the window itself count, so in full screen a click beside the picture paints as
  // one on it does; clicks on the picture come through its clicked signal.
  if (event->button() == Qt::LeftButton) FullScreenClicked();
  QWidget::mouseReleaseEvent(event);
}

void Form1::mouseDoubleClickEvent(QMouseEvent* event) {
  // On the window's own area a double click only leaves full screen; on the picture it arrives
  // through doubleClicked, which toggles.
  if (event->button() == Qt::LeftButton && isFullScreen()) SetFullScreen(false);
  QWidget::mouseDoubleClickEvent(event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
  if (isFullScreen()) {
    // These keys are taken only in full screen: Esc leaves it, Space, Return and Enter paint a new
    // figure, and D triggers the favourite action. Every other key, and every key outside full
    // screen, goes on to QWidget.
    switch (event->key()) {
      case Qt::Key_Escape: SetFullScreen(false); return;
      case Qt::Key_Space:
      case Qt::Key_Return:
      case Qt::Key_Enter: Command1_Click(); return;
      case Qt::Key_D: actions_->FavouriteAction->trigger(); return;
      default: break;
    }
  }
  QWidget::keyPressEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Command1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Returning true keeps the key from the button's own handling, so one press gives exactly
      // one animated click and one clicked signal.
      Command1->animateClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A dropped file is read, never taken: the drop is answered as a copy, whatever the source
// proposes, since a file manager that is told "moved" deletes the user's file.
void Form1::dragEnterEvent(QDragEnterEvent* event) {
  // Only a local .png among the dragged URLs, and only when the source allows copying, is
  // accepted; anything else is left unaccepted and refused.
  if (KeepingController::DroppedPng(event->mimeData()).isEmpty() || !(event->possibleActions() & Qt::CopyAction)) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void Form1::dropEvent(QDropEvent* event) {
  const QString path = KeepingController::DroppedPng(event->mimeData());
  // Checked again against the drop's own data, since that path is the one opened.
  if (path.isEmpty() || !(event->possibleActions() & Qt::CopyAction)) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  keeping_.OpenFigureFile(path);
}

void Form1::ShowKeys() { QMessageBox::information(this, tr("Keys"), actions_->KeyList()); }

void Form1::ShowAbout() {
  // The kernel paths' text is HTML-escaped because the box renders the rest as rich text.
  QMessageBox::about(this, tr("About tavelune"),
                     tr("<p><b>tavelune %1</b></p><p>Abstract figures, each five strokes of 100,000 discs.</p>"
                        "<p>%2</p>")
                         .arg(QCoreApplication::applicationVersion(),
                              QString::fromStdString(tavelune::DescribeKernelPaths()).toHtmlEscaped()));
}

void Form1::ReportFailure(const QString& what) {
  // Also written to stderr, so the failure stays on record once the box is dismissed.
  std::fprintf(stderr, "tavelune: %s\n", qPrintable(what));
  QMessageBox::critical(this, "tavelune", what);
}

#include "window/form1.h"

#include <QApplication>
#include <QContextMenuEvent>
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

#include "figure/show_pace.h"
#include "screensaver/screensaver_list.h"
#include "surface/kernel_paths.h"
#include "window/figure_keeping.h"
#include "window/video_export.h"

using tavelune::FigurePlayer;
using tavelune::RasterSurface;
using tavelune::Status;

namespace {

constexpr char kWatchSetting[] = "watch/seconds";

}  // namespace

Form1::Form1(tavelune::Runtime runtime, tavelune::WorkerPool& workers, QWidget* parent)
    : QWidget(parent),
      runtime_(runtime),
      Picture1(new PictureBox(this)),
      Command1(new QPushButton("new", this)),
      player_(runtime, workers, Picture1),
      layout_(this, Picture1, Command1) {
  setObjectName("Form1");
  setWindowTitle("Form1");
  Picture1->setObjectName("Picture1");
  Picture1->setAccessibleName(tr("Figure"));
  Command1->setObjectName("Command1");
  Command1->installEventFilter(this);  // Enter and Return press it, as they do a dialog's buttons

  setTabOrder(Picture1, Command1);
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  // Queued: the figure is painted again, and a failure told, outside the paint event.
  connect(Picture1, &PictureBox::densityChanged, this, &Form1::Picture1_DensityChanged, Qt::QueuedConnection);
  connect(Picture1, &PictureBox::doubleClicked, this, &Form1::ToggleFullScreen);
  connect(Picture1, &PictureBox::clicked, this, &Form1::FullScreenClicked);
  connect(Picture1, &PictureBox::pointerMoved, this, &Form1::PointerMoved);

  next_call_.setSingleShot(true);
  next_call_.setTimerType(Qt::PreciseTimer);
  connect(&next_call_, &QTimer::timeout, this, &Form1::Picture1_Frame);
  pending_click_.setSingleShot(true);
  connect(&pending_click_, &QTimer::timeout, this, &Form1::FullScreenClickWaited);

  connect(&player_, &ThreadedPlayer::answered, this, &Form1::Answered);
  connect(&player_, &ThreadedPlayer::failed, this, &Form1::ReportFailure);
  actions_ = std::make_unique<WindowActions>(this);
  ConnectActions();
  Answered({});
}

void Form1::ConnectActions() {
  const WindowActions& a = *actions_;
  connect(a.CopyAction, &QAction::triggered, this, &Form1::CopyFigure);
  connect(a.SaveAsAction, &QAction::triggered, this, &Form1::SaveFigureAs);
  connect(a.CopyCodeAction, &QAction::triggered, this, &Form1::CopyShownCode);
  connect(a.ExportVideoAction, &QAction::triggered, this, &Form1::ExportShownVideo);
  connect(a.NewAction, &QAction::triggered, this, &Form1::Command1_Click);
  connect(a.WatchAction, &QAction::triggered, this, &Form1::WatchChosen);
  connect(a.FullScreenAction, &QAction::triggered, this, &Form1::SetFullScreen);
  connect(a.SlideshowAction, &QAction::triggered, this, &Form1::SlideshowChosen);
  connect(a.SlideshowPauses, &QActionGroup::triggered, this, &Form1::SlideshowPauseChosen);
  connect(a.PreviousAction, &QAction::triggered, this, &Form1::Back);
  connect(a.NextAction, &QAction::triggered, this, &Form1::Forward);
  connect(a.ScreensaverAction, &QAction::triggered, this, &Form1::UseAsScreensaver);
  connect(a.ContextMenuAction, &QAction::triggered, this, &Form1::OpenContextMenu);
  connect(a.KeysAction, &QAction::triggered, this, &Form1::ShowKeys);
  connect(a.AboutAction, &QAction::triggered, this, &Form1::ShowAbout);
  connect(a.QuitAction, &QAction::triggered, this, &QWidget::close);
  ConnectKeeping();
  Picture1->addActions(a.ContextMenu());
  Picture1->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void Form1::CopyShownCode() { CopyCode(FigureCode()); }

void Form1::WatchChosen(bool on) {
  const double seconds = on ? tavelune::ShowPace::kWatchSeconds : 0;
  Watch(seconds);
  QSettings().setValue(kWatchSetting, seconds);
}

double Form1::ChosenPause() const { return actions_->SlideshowPauses->checkedAction()->data().toDouble(); }

void Form1::SlideshowChosen(bool on) { Slideshow(on ? ChosenPause() : 0); }

void Form1::SlideshowPauseChosen() {
  if (actions_->SlideshowAction->isChecked()) Slideshow(ChosenPause());
}

void Form1::Back() { player_.Play(&FigurePlayer::Back); }

void Form1::Forward() { player_.Play(&FigurePlayer::Forward); }

void Form1::UseAsScreensaver() {
  const ScreensaverListing listing = AddTaveluneToScreensavers();
  QMessageBox box(listing.ok ? QMessageBox::Information : QMessageBox::Warning, tr("Use as Screensaver"),
                  listing.message, QMessageBox::Ok, this);
  box.exec();
}

void Form1::OpenContextMenu() {
  QContextMenuEvent event(QContextMenuEvent::Keyboard, Picture1->rect().center(),
                          Picture1->mapToGlobal(Picture1->rect().center()));
  QCoreApplication::sendEvent(Picture1, &event);
}

void Form1::ToggleFullScreen() { SetFullScreen(!isFullScreen()); }

void Form1::PointerMoved() { layout_.PointerMoved(); }

void Form1::FullScreenClickWaited() {
  if (isFullScreen()) Command1_Click();
}

void Form1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) layout_.FitToScreen();
  if (!loaded_ && !event->spontaneous()) {
    loaded_ = true;
    Form_Load();
    Command1->setFocus();  // the keyboard starts on "new", whose focus is seen
  }
}

void Form1::Form_Load() {
  if (ReseedFromClock(runtime_) == Status::kFailed) return ReportFailure(tr("The random source could not be seeded from the clock."));
  update();  // the window's own client area shows its background
  // The first figure is painted at the screen's own pixel density.
  if (Picture1->WantedScale() != Picture1->Surface().Scale()) Picture1->Adopt(Picture1->NewSurface(Picture1->WantedScale()));
  auto& surface = Picture1->Surface();
  // Neither can fail on a raster surface; the figures' discs are filled, on black.
  (void)surface.SetBackColor(tavelune::ComposeColor(0, 0, 0));
  (void)surface.SetFillSolid();
  const std::optional<tavelune::CodedFigure> first = first_figure_;
  player_.Play([first](FigurePlayer& player, RasterSurface& s, double now) { return player.ShowOrNew(first, s, now); });
}

void Form1::Command1_Click() { player_.Play(&FigurePlayer::New); }

// An unfolding figure's frame is painted here, within its budget; the slideshow's next
// figure, whole, is painted away.
void Form1::Picture1_Frame() {
  if (player_.Painting()) return;  // asked for again once the figure is shown
  if (player_.Shown().unfolding) return player_.PlayHere(&FigurePlayer::Frame);
  player_.Play(&FigurePlayer::Frame);
}

void Form1::Watch(double seconds) {
  player_.WhenIdle([this, seconds] {
    player_.PlayHere([seconds](FigurePlayer& player, RasterSurface& surface, double now) { return player.Watch(seconds, surface, now); });
  });
}

void Form1::Slideshow(double seconds) {
  player_.Tell([seconds](FigurePlayer& player, double now) { player.Slideshow(seconds, now); });
}

void Form1::RestoreChoices() {
  const double seconds = QSettings().value(kWatchSetting, 0.0).toDouble();
  if (std::isfinite(seconds) && seconds > 0 && seconds <= tavelune::ShowPace::kMostWatchSeconds) Watch(seconds);
}

std::optional<std::string> Form1::FigureCode() const { return shown_code_; }

// What the player did, shown: the figure, its code and the history's ends; and the next call
// it asks for.
void Form1::Answered(const FigurePlayer::Answer& answer) {
  if (answer.fault == FigurePlayer::Fault::kNotCleared) ReportFailure(tr("The surface could not be cleared."));
  if (answer.fault == FigurePlayer::Fault::kNoSeed) ReportFailure(tr("The figure could not be seeded from the clock."));
  const WindowActions& a = *actions_;
  const FigurePlayer::Shown& shown = player_.Shown();
  shown_code_ = shown.figure ? std::optional(shown.figure->Code()) : std::nullopt;
  const std::optional<std::string> code = shown_code_;
  const QString text = code ? QString::fromStdString(*code) : QString();
  Picture1->setToolTip(text);
  Picture1->setAccessibleDescription(text);
  for (QAction* action : {a.CopyAction, a.CopyCodeAction, a.SaveAsAction, a.ExportVideoAction, a.FavouriteAction,
                          a.WallpaperAction}) {
    action->setEnabled(code.has_value());
  }
  a.FavouriteAction->setChecked(code && kept_.IsFavourite(*code));
  if (answer.new_figure && code) kept_.Shown(*code);
  a.PreviousAction->setEnabled(shown.can_go_back);
  a.NextAction->setEnabled(shown.can_go_forward);
  a.WatchAction->setChecked(shown.watch_seconds > 0);
  a.SlideshowAction->setChecked(shown.slideshow_seconds > 0);
  if (answer.painted) Picture1->update();
  const double wait = shown.next_call - player_.Now();
  if (!loaded_ || player_.Painting() || !std::isfinite(wait) || (blocked_ && !shown.unfolding)) return next_call_.stop();
  next_call_.start(static_cast<int>(std::clamp(std::ceil(wait * 1000), 0.0, 1e9)));
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout_.LayOut();
}

void Form1::SetFullScreen(bool on) {
  actions_->FullScreenAction->setChecked(on);
  layout_.SetFullScreen(on);
}

bool Form1::event(QEvent* event) {
  if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
    Blocked(event->type() == QEvent::WindowBlocked);
  }
  return QWidget::event(event);
}

// While a dialog of the window is open the slideshow does not turn, so that what the dialog
// keeps is the figure the user sees; once it closes, the pause starts again.
void Form1::Blocked(bool blocked) {
  blocked_ = blocked;
  const double seconds = player_.Shown().slideshow_seconds;
  if (blocked || seconds <= 0) return Answered({});
  Slideshow(seconds);
}

void Form1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  actions_->FullScreenAction->setChecked(isFullScreen());
  if (!isFullScreen()) pending_click_.stop();
  layout_.StateChanged();
}

// In full screen a click anywhere paints a new figure, once it is plain that it is not the
// first of a double click, which leaves full screen.
void Form1::FullScreenClicked() {
  if (!isFullScreen()) return;
  if (pending_click_.isActive()) return pending_click_.stop();  // the double click's second release
  pending_click_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FullScreenClicked();
  QWidget::mouseReleaseEvent(event);
}

void Form1::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isFullScreen()) SetFullScreen(false);
  QWidget::mouseDoubleClickEvent(event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
  if (isFullScreen()) {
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
      Command1->animateClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A new surface at `scale` with the figure on it, if there is one, in place of the old; the
// old one stays where the new one cannot be had. An unfolding figure goes on from as far as
// it had come.
void Form1::Picture1_DensityChanged(double scale) { player_.PaintAgainAt(scale); }

// What is kept is the figure shown when the user asked, painted whole from its code at the
// surface's pixels, whatever is shown once a dialog closes.
QString Form1::SaveFigure(const QString& path) const {
  const std::optional<tavelune::CodedFigure> figure = player_.Shown().figure;
  return figure ? ::SaveFigure(*figure, Picture1->Surface().Scale(), path) : tr("There is no figure to save.");
}

void Form1::SaveFigureAs() {
  const std::optional<tavelune::CodedFigure> figure = player_.Shown().figure;
  if (!figure) return;
  if (const QString failure = ::SaveFigureAs(this, *figure, Picture1->Surface().Scale()); !failure.isEmpty()) {
    ReportFailure(failure);
  }
}

void Form1::CopyFigure() const {
  if (const std::optional<tavelune::CodedFigure> figure = player_.Shown().figure) {
    ::CopyFigure(*figure, Picture1->Surface().Scale());
  }
}

void Form1::ExportShownVideo() {
  const tavelune::FigurePlayer::Shown shown = player_.Shown();
  if (shown.figure) ExportVideo(this, *shown.figure, shown.watch_seconds);
}

void Form1::ShowKeys() { QMessageBox::information(this, tr("Keys"), actions_->KeyList()); }

void Form1::ShowAbout() {
  QMessageBox::about(this, tr("About tavelune"),
                     tr("<p><b>tavelune %1</b></p><p>Abstract figures, each five strokes of 100,000 discs.</p>"
                        "<p>%2</p>")
                         .arg(QCoreApplication::applicationVersion(),
                              QString::fromStdString(tavelune::DescribeKernelPaths()).toHtmlEscaped()));
}

void Form1::ReportFailure(const QString& what) {
  std::fprintf(stderr, "tavelune: %s\n", qPrintable(what));
  QMessageBox::critical(this, "tavelune", what);
}

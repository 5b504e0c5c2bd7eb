#include "window/keeping_controller.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>

#include "figure/code_fault_message.h"
#include "figure/figure_of_the_day.h"
#include "image/figure_image.h"

using tavelune::CodedFigure;
using tavelune::CodeFault;

KeepingController::KeepingController(ShowController& show, const WindowActions& actions, QWidget* window)
    : QObject(window), show_(show), actions_(actions), window_(window) {
  connect(&kept_, &KeptFigures::trouble, this, &KeepingController::failed);
  connect(&kept_, &KeptFigures::changed, this, &KeepingController::ShowFavouriteState);
  connect(&show_, &ShowController::answered, this, &KeepingController::Shown);
  connect(actions.FavouriteAction, &QAction::triggered, this, &KeepingController::ToggleFavourite);
  connect(actions.FavouritesAction, &QAction::triggered, this, &KeepingController::ShowGallery);
  connect(actions.FigureOfTheDayAction, &QAction::triggered, this, &KeepingController::ShowFigureOfToday);
  connect(actions.OpenAction, &QAction::triggered, this, &KeepingController::OpenFile);
  connect(actions.PasteCodeAction, &QAction::triggered, this, &KeepingController::PasteCode);
}

// A new figure joins the recent ones; its favourite state is shown.
void KeepingController::Shown(const tavelune::FigurePlayer::Answer& answer) {
  const std::optional<std::string> code = show_.Code();
  if (answer.new_figure && code) kept_.Shown(*code);
  ShowFavouriteState();
}

void KeepingController::ShowFavouriteState() {
  const std::optional<std::string> code = show_.Code();
  actions_.FavouriteAction->setChecked(code && kept_.IsFavourite(*code));
}

void KeepingController::ToggleFavourite() {
  const std::optional<std::string> code = show_.Code();
  if (!code) return;
  const bool favourite = kept_.ToggleFavourite(*code);
  actions_.FavouriteAction->setChecked(favourite);
  emit done(favourite ? tr("Added to favourites.") : tr("Removed from favourites."));
  // Its picture for the gallery painted now, while nobody waits for it, and kept.
  if (favourite) thumbnails_.Request(*code, static_cast<int>(Gallery::kThumbnailSide * window_->devicePixelRatioF()));
}

Gallery* KeepingController::OpenGallery() {
  if (!gallery_) {
    gallery_ = new Gallery(kept_, thumbnails_, window_);
    connect(gallery_, &Gallery::chosen, this, &KeepingController::ShowCode);
  }
  return gallery_;
}

void KeepingController::ShowGallery() {
  Gallery* gallery = OpenGallery();
  gallery->show();
  gallery->raise();
  gallery->activateWindow();
}

void KeepingController::ShowFigureOfToday() { show_.ShowFigure(tavelune::FigureOfToday()); }

void KeepingController::ShowCode(const QString& code) {
  if (const std::optional<CodedFigure> figure = tavelune::DecodeFigure(code.toStdString())) show_.ShowFigure(*figure);
}

void KeepingController::OpenFile() {
  const QString path = QFileDialog::getOpenFileName(window_, tr("Open"), QString(), tr("PNG images (*.png)"));
  if (!path.isEmpty()) OpenFigureFile(path);
}

void KeepingController::OpenFigureFile(const QString& path) {
  QString why;
  if (const std::optional<CodedFigure> figure = FigureOfPng(path, &why)) return show_.ShowFigure(*figure);
  QMessageBox::warning(window_, tr("Open"), why);
}

// A code wherever it stands on the clipboard: as text (a code, a link, a line of a list), or
// in a picture tavelune copied, which carries its code. Text of a code's length that is not
// one is said wrong as the command line says it; other text holds no code at all.
void KeepingController::PasteCode() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  const QString text = clipboard->text();
  CodeFault fault = CodeFault::kNone;
  if (const std::optional<CodedFigure> figure = tavelune::FigureNamed(text.toStdString(), &fault)) {
    return show_.ShowFigure(*figure);
  }
  const QString carried = clipboard->image().text(kFigureCodeKey);
  if (const std::optional<CodedFigure> figure = tavelune::FigureNamed(carried.toStdString())) {
    return show_.ShowFigure(*figure);
  }
  const QString typed = text.trimmed();
  const QString why = fault == CodeFault::kLength || typed.isEmpty()
                          ? tr("The clipboard holds no figure code.")
                          : QString::fromStdString(tavelune::CodeFaultMessage(fault, ('"' + typed + '"').toStdString())) + '.';
  QMessageBox::information(window_, tr("Paste Code"), why);
}

// Read here and now, not as the window's lists are, so that the first figure is a favourite.
void KeepingController::SlideshowOfFavourites() {
  show_.Playlist(tavelune::FigureStore(kept_.FavouritesPath().toStdString()).Read().list.Figures());
}

QString KeepingController::DroppedPng(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && url.toLocalFile().endsWith(".png", Qt::CaseInsensitive)) return url.toLocalFile();
  }
  return {};
}

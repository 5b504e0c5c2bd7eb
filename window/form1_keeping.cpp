// Form1's part in keeping figures: favourites and their gallery, the figure of the day,
// figures opened from a PNG, pasted as a code or dropped on the window, and the wallpaper.
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>

#include "figure/code_fault_message.h"
#include "figure/figure_of_the_day.h"
#include "image/figure_image.h"
#include "window/form1.h"
#include "window/wallpaper.h"

using tavelune::CodedFigure;
using tavelune::CodeFault;
using tavelune::FigurePlayer;
using tavelune::RasterSurface;

namespace {

// The first local PNG file among what is dragged; nothing for anything else.
QString DroppedPng(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && url.toLocalFile().endsWith(".png", Qt::CaseInsensitive)) return url.toLocalFile();
  }
  return {};
}

}  // namespace

void Form1::ConnectKeeping() {
  const WindowActions& a = *actions_;
  setAcceptDrops(true);
  connect(&kept_, &KeptFigures::trouble, this, &Form1::ReportFailure);
  connect(&kept_, &KeptFigures::changed, this, &Form1::ShowFavouriteState);
  connect(a.FavouriteAction, &QAction::triggered, this, &Form1::ToggleFavourite);
  connect(a.FavouritesAction, &QAction::triggered, this, &Form1::ShowGallery);
  connect(a.FigureOfTheDayAction, &QAction::triggered, this, &Form1::ShowFigureOfToday);
  connect(a.OpenAction, &QAction::triggered, this, &Form1::OpenFile);
  connect(a.PasteCodeAction, &QAction::triggered, this, &Form1::PasteCode);
  connect(a.WallpaperAction, &QAction::triggered, this, &Form1::SetShownAsWallpaper);
}

void Form1::ShowFavouriteState() {
  actions_->FavouriteAction->setChecked(shown_code_ && kept_.IsFavourite(*shown_code_));
}

void Form1::ToggleFavourite() {
  if (!shown_code_) return;
  const bool favourite = kept_.ToggleFavourite(*shown_code_);
  actions_->FavouriteAction->setChecked(favourite);
  // Its picture for the gallery painted now, while nobody waits for it, and kept.
  if (favourite) thumbnails_.Request(*shown_code_, static_cast<int>(Gallery::kThumbnailSide * devicePixelRatioF()));
}

void Form1::ShowGallery() {
  Gallery* gallery = OpenGallery();
  gallery->show();
  gallery->raise();
  gallery->activateWindow();
}

void Form1::ShowFigureOfToday() { ShowFigure(tavelune::FigureOfToday()); }

void Form1::OpenFile() {
  const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QString(), tr("PNG images (*.png)"));
  if (!path.isEmpty()) OpenFigureFile(path);
}

// The figure shown when asked, at the screen's device pixels.
void Form1::SetShownAsWallpaper() {
  const std::optional<CodedFigure> figure = player_.Shown().figure;
  if (!figure) return;
  const QScreen* screen = this->screen();
  const QSize pixels = screen->size() * screen->devicePixelRatio();
  const std::string folder = tavelune::FigureStore::DataFolder();
  if (folder.empty()) return ReportFailure(tr("%1.").arg(tavelune::FigureStore::kNoDataFolder));
  const WallpaperOutcome outcome = SetAsWallpaper(*figure, pixels, QString::fromStdString(folder));
  QMessageBox box(outcome.set ? QMessageBox::Information : QMessageBox::Warning, tr("Set as Wallpaper"),
                  outcome.message, QMessageBox::Ok, this);
  box.exec();
}

// A code wherever it stands on the clipboard: as text (a code, a link, a line of a list), or
// in a picture tavelune copied, which carries its code. Text of a code's length that is not
// one is said wrong as the command line says it; other text holds no code at all.
void Form1::PasteCode() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  const QString text = clipboard->text();
  CodeFault fault = CodeFault::kNone;
  if (const std::optional<CodedFigure> figure = tavelune::FigureNamed(text.toStdString(), &fault)) return ShowFigure(*figure);
  const QString carried = clipboard->image().text(kFigureCodeKey);
  if (const std::optional<CodedFigure> figure = tavelune::FigureNamed(carried.toStdString())) return ShowFigure(*figure);
  const QString why = fault == CodeFault::kLength || text.trimmed().isEmpty()
                          ? tr("The clipboard holds no figure code.")
                          : QString::fromStdString(tavelune::CodeFaultMessage(fault, ('"' + text.trimmed() + '"').toStdString())) + '.';
  QMessageBox::information(this, tr("Paste Code"), why);
}

Gallery* Form1::OpenGallery() {
  if (!gallery_) {
    gallery_ = new Gallery(kept_, thumbnails_, this);
    connect(gallery_, &Gallery::chosen, this, &Form1::ShowCode);
  }
  return gallery_;
}

void Form1::ShowCode(const QString& code) {
  if (const std::optional<CodedFigure> figure = tavelune::DecodeFigure(code.toStdString())) ShowFigure(*figure);
}

void Form1::ShowFigure(const CodedFigure& figure) {
  player_.Play([figure](FigurePlayer& player, RasterSurface& surface, double now) { return player.Show(figure, surface, now); });
}

void Form1::OpenFigureFile(const QString& path) {
  QString why;
  if (const std::optional<CodedFigure> figure = FigureOfPng(path, &why)) return ShowFigure(*figure);
  QMessageBox::warning(this, tr("Open"), why);
}

// Read here and now, not as the window's lists are, so that the first figure is a favourite.
void Form1::SlideshowOfFavourites() {
  std::vector<CodedFigure> figures = tavelune::FigureStore(kept_.FavouritesPath().toStdString()).Read().list.Figures();
  player_.Tell([figures = std::move(figures)](FigurePlayer& player, double) { player.Playlist(figures); });
}

// A dropped file is read, never taken: the drop is answered as a copy, whatever the source
// proposes, since a file manager that is told "moved" deletes the user's file.
void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedPng(event->mimeData()).isEmpty() || !(event->possibleActions() & Qt::CopyAction)) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void Form1::dropEvent(QDropEvent* event) {
  const QString path = DroppedPng(event->mimeData());
  if (path.isEmpty() || !(event->possibleActions() & Qt::CopyAction)) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  OpenFigureFile(path);
}

/*
 * A dialog that shows kept figures as two tabbed icon grids, favourites and recent, filled from
 * KeptFigures and filled again whenever KeptFigures signals changed. A refill reuses items by
 * code, so pictures and flags stored in item data survive it. Thumbnails are asked of the shared
 * ThumbnailPainter only for items that are on screen, each item only once, and a painted image
 * replaces the black placeholder on every item with that code. A removed favourite is kept with
 * its row until Undo puts it back; activating an item emits chosen with its code.
 */
#include "window/gallery.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "figure/figure_code.h"

namespace {

// These item data slots sit beyond Qt's own roles. The code identifies an item across refills, the
// asked and painted flags stop repeat requests and counts, and the date and title let a removed
// favourite be rebuilt whole.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kAskedRole = Qt::UserRole + 1;
constexpr int kDateRole = Qt::UserRole + 2;
constexpr int kTitleRole = Qt::UserRole + 3;
constexpr int kPaintedRole = Qt::UserRole + 4;

QListWidget* FigureGrid(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setViewMode(QListView::IconMode);
  list->setResizeMode(QListView::Adjust);
  list->setMovement(QListView::Static);
  list->setIconSize(QSize(Gallery::kThumbnailSide, Gallery::kThumbnailSide));
  // Wide enough for a code under its picture: eighteen digits and capitals of an average width,
  // and some to spare for a code of many wide ones.
  const QString characters("0123456789ABCDEFGHJKMNPQRSTVWXYZ");
  // This is the mean advance of one character of the code alphabet in the list's own font.
  const double average = list->fontMetrics().horizontalAdvance(characters) / double(characters.size());
  // For example, a mean of 8 px and a length of 18 give 8 × 1.15 × 18 = 165.6, which truncates to
  // 165, plus 16 for a 181 px cell, unless the thumbnail side is wider.
  const int across = std::max(Gallery::kThumbnailSide, int(average * 1.15 * tavelune::kFigureCodeLength)) + 16;
  // The height holds the picture and three text lines: the code, the date and the title.
  list->setGridSize(QSize(across, Gallery::kThumbnailSide + 3 * list->fontMetrics().height()));
  list->setWordWrap(false);  // a code has no spaces to wrap at: it takes the grid's width
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
  return list;
}

QPixmap Placeholder(qreal ratio) {
  // The pixmap is made in device pixels and marked with the ratio, so at a ratio of 2 a 100 px
  // side becomes 200 real pixels that are drawn at 100.
  const int side = static_cast<int>(Gallery::kThumbnailSide * ratio);
  QPixmap black(side, side);
  black.fill(Qt::black);
  black.setDevicePixelRatio(ratio);
  return black;
}

}  // namespace

Gallery::Gallery(KeptFigures& kept, ThumbnailPainter& painter, QWidget* parent)
    : QDialog(parent),
      kept_(kept),
      painter_(painter),
      tabs_(new QTabWidget(this)),
      favourites_(FigureGrid(this)),
      recent_(FigureGrid(this)),
      removed_text_(new QLabel(this)),
      hint_(new QLabel(this)),
      undo_(new QPushButton(tr("Undo"), this)) {
  setWindowTitle(tr("Favourites"));
  resize(760, 560);
  tabs_->addTab(favourites_, tr("Favourites"));
  tabs_->addTab(recent_, tr("Recent"));
  auto* undoRow = new QHBoxLayout;
  undoRow->addWidget(removed_text_, 1);
  undoRow->addWidget(undo_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(hint_);
  layout->addLayout(undoRow);
  undo_->hide();

  auto* copy = new QAction(tr("Copy Code"), this);
  copy->setShortcut(QKeySequence::Copy);
  auto* remove = new QAction(tr("Remove from Favourites"), this);
  remove->setShortcut(QKeySequence::Delete);
  auto* undo = new QAction(tr("Undo"), this);
  undo->setShortcut(QKeySequence::Undo);
  addAction(undo);  // anywhere in the gallery
  favourites_->addActions({copy, remove});
  connect(undo, &QAction::triggered, this, &Gallery::Undo);
  // Both grids share one copy action. Remove is only on favourites, and RemoveCurrent checks the
  // tab as well.
  recent_->addAction(copy);
  connect(copy, &QAction::triggered, this, &Gallery::CopyCurrentCode);
  connect(remove, &QAction::triggered, this, &Gallery::RemoveCurrent);
  connect(undo_, &QPushButton::clicked, this, &Gallery::Undo);
  for (QListWidget* list : {favourites_, recent_}) {
    connect(list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit chosen(item->data(kCodeRole).toString()); });
    // Scrolling brings new items into view, so the request pass runs again.
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, &Gallery::AskForVisible);
  }
  connect(tabs_, &QTabWidget::currentChanged, this, &Gallery::AskForVisible);
  connect(tabs_, &QTabWidget::currentChanged, this, &Gallery::ShowHint);
  connect(&painter_, &ThumbnailPainter::painted, this, &Gallery::Painted);
  // A lambda is needed because Fill is overloaded and a bare member pointer would be ambiguous.
  connect(&kept_, &KeptFigures::changed, this, [this] { Fill(); });
  kept_.Reread();
  Fill();
}

void Gallery::Fill() {
  Fill(favourites_, kept_.Favourites());
  std::vector<tavelune::FigureEntry> recent = kept_.Recent();
  std::reverse(recent.begin(), recent.end());  // the newest first
  Fill(recent_, recent);
  // The hint and the requests come after both lists are filled, because they depend on the new
  // counts and items.
  ShowHint();
  AskForVisible();
}

// The list as the entries are, each item keeping its picture where it had one, and the
// chosen one chosen still.
void Gallery::Fill(QListWidget* list, const std::vector<tavelune::FigureEntry>& entries) {
  // The current item is remembered by its code, since every item is taken out below.
  const QString current = list->currentItem() ? list->currentItem()->data(kCodeRole).toString() : QString();
  QHash<QString, QListWidgetItem*> had;
  while (list->count() > 0) {
    QListWidgetItem* item = list->takeItem(0);
    // Taking items keeps the objects alive, with their icon, asked and painted roles, for reuse.
    had.insert(item->data(kCodeRole).toString(), item);
  }
  for (const tavelune::FigureEntry& entry : entries) {
    const QString code = QString::fromStdString(entry.code);
    // take also removes the item from had, so what is left there at the end is what the entries no
    // longer hold.
    QListWidgetItem* item = had.take(code);
    if (!item) {
      // A new item has no asked flag, so AskForVisible will request its picture.
      item = new QListWidgetItem(QIcon(Placeholder(devicePixelRatioF())), QString());
      item->setData(kCodeRole, code);
    }
    // The code, the date, and the title a person gave it, where there is one.
    const QString title = QString::fromStdString(entry.title);
    item->setText(code + "\n" + QString::fromStdString(entry.date) + (title.isEmpty() ? "" : "\n" + title));
    item->setToolTip(title);
    item->setData(kDateRole, QString::fromStdString(entry.date));
    item->setData(kTitleRole, QString::fromStdString(entry.title));
    list->addItem(item);
    if (code == current) list->setCurrentItem(item);
  }
  qDeleteAll(had);
  if (!list->currentItem() && list->count() > 0) list->setCurrentRow(0);  // the keyboard starts somewhere
}

void Gallery::AskForVisible() {
  for (QListWidget* list : {favourites_, recent_}) {
    // The hidden tab's list is skipped; changing tabs runs this again.
    if (!list->isVisible()) continue;
    const QRect view = list->viewport()->rect();
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      // Only items whose rect meets the viewport and that were not asked before are sent, so each
      // code is requested once per item.
      if (item->data(kAskedRole).toBool() || !list->visualItemRect(item).intersects(view)) continue;
      item->setData(kAskedRole, true);
      ++asked_;
      // The size is in device pixels, matching the ratio that Painted sets.
      painter_.Request(item->data(kCodeRole).toString().toStdString(),
                       static_cast<int>(kThumbnailSide * devicePixelRatioF()));
    }
  }
}

// The painter is the window's too: only the pictures this gallery asked for are counted.
void Gallery::Painted(const QString& code, const QImage& image) {
  QPixmap picture = QPixmap::fromImage(image);
  picture.setDevicePixelRatio(devicePixelRatioF());
  for (QListWidget* list : {favourites_, recent_}) {
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      if (item->data(kCodeRole).toString() != code) continue;
      // An asked item is counted once, however many times its picture arrives.
      if (item->data(kAskedRole).toBool() && !item->data(kPaintedRole).toBool()) ++painted_;
      item->setData(kPaintedRole, true);
      // The same code can sit in both grids, so every match is updated.
      item->setIcon(QIcon(picture));
    }
  }
}

void Gallery::showEvent(QShowEvent* event) {
  // No larger than the screen it opens on (960 × 540 for 1920 × 1080 at 200 %): the grids
  // scroll, and Undo stays in view.
  if (!fitted_ && screen()) {
    // The fit happens only on the first show, so a size the person sets later is kept.
    fitted_ = true;
    const QRect room = screen()->availableGeometry();
    // With 1920 × 540 of room, 90 % is 1728 × 486: the width of 760 stays and the height of 560
    // drops to 486.
    resize(std::min(width(), room.width() * 9 / 10), std::min(height(), room.height() * 9 / 10));
  }
  QDialog::showEvent(event);
  AskForVisible();
}

// An empty list says how it fills.
void Gallery::ShowHint() {
  const bool favourites = CurrentList() == favourites_;
  hint_->setText(favourites ? tr("No favourites yet: Ctrl+D in the window keeps the figure shown.")
                            : tr("No figures shown yet."));
  hint_->setVisible(CurrentList()->count() == 0);
}

void Gallery::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  AskForVisible();
}

// Any tab other than Recent counts as favourites.
QListWidget* Gallery::CurrentList() const { return tabs_->currentWidget() == recent_ ? recent_ : favourites_; }

void Gallery::RemoveCurrent() {
  QListWidgetItem* item = favourites_->currentItem();
  // The Delete shortcut belongs to the favourites grid, but nothing is removed while the Recent
  // tab is shown.
  if (!item || CurrentList() != favourites_) return;
  // The whole entry is saved so Undo can restore its date and title, not only its code.
  removed_ = tavelune::FigureEntry{item->data(kCodeRole).toString().toStdString(),
                                   item->data(kDateRole).toString().toStdString(),
                                   item->data(kTitleRole).toString().toStdString()};
  removed_row_ = static_cast<std::size_t>(favourites_->row(item));
  kept_.RemoveFavourite(removed_->code);
  removed_text_->setText(tr("%1 was removed from the favourites.").arg(QString::fromStdString(removed_->code)));
  undo_->show();
}

void Gallery::Undo() {
  if (!removed_) return;
  kept_.RestoreFavourite(*removed_, removed_row_);
  // This selects the row the entry was saved from.
  favourites_->setCurrentRow(static_cast<int>(removed_row_));
  // Clearing the entry makes a second Undo do nothing until the next removal.
  removed_.reset();
  removed_text_->clear();
  undo_->hide();
}

void Gallery::CopyCurrentCode() {
  QListWidgetItem* item = CurrentList()->currentItem();
  // Nothing is copied when there is no clipboard or no current item.
  if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && item) {
    clipboard->setText(item->data(kCodeRole).toString());
  }
}

#include "window/kept_figures.h"

#include <QDate>
#include <QLocale>
#include <utility>

using tavelune::FigureEntry;
using tavelune::FigureList;
using tavelune::FigureStore;

namespace {

// No folder, no path: the store then keeps nothing and says why.
std::string InFolder(const QString& folder, const char* file) {
  return folder.isEmpty() ? std::string() : (folder + '/' + file).toStdString();
}

}  // namespace

std::string Today() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

KeptFigures::KeptFigures(const QString& folder, QObject* parent)
    : QObject(parent),
      favourites_store_(InFolder(folder, tavelune::kFavouritesFile)),
      recent_store_(InFolder(folder, tavelune::kRecentFile), FigureStore::Flush::kLeftToTheSystem) {
  Read();
}

void KeptFigures::Reread() {
  Read();
  TellDamage();
}

void KeptFigures::Read() {
  // A list that cannot be read keeps what this run has.
  if (FigureStore::Outcome read = favourites_store_.Read(); read.error.empty()) favourites_ = std::move(read.list);
  if (FigureStore::Outcome read = recent_store_.Read(); read.error.empty()) recent_ = std::move(read.list);
}

void KeptFigures::TellDamage() {
  const std::vector<int> damaged = favourites_.DamagedLines();
  if (told_damage_ || damaged.empty()) return;
  told_damage_ = true;
  // A few lines are named; a file damaged throughout is counted, in one line that fits a screen.
  if (damaged.size() > kDamagedLinesNamed) {
    return emit trouble(tr("%1 lines of %2 are not a figure code and a date; they are kept as they stand.")
                            .arg(QLocale().toString(static_cast<qlonglong>(damaged.size())), FavouritesPath()));
  }
  QStringList lines;
  for (const int line : damaged) lines << QString::number(line);
  emit trouble(tr("Line %1 of %2 is not a figure code and a date; it is kept as it stands.", nullptr,
                  static_cast<int>(damaged.size()))
                   .arg(lines.join(", "), FavouritesPath()));
}

void KeptFigures::Change(FigureStore& store, FigureList& list, const std::function<bool(FigureList&)>& change) {
  FigureStore::Outcome outcome = store.Change(change);
  if (outcome.error.empty()) {
    list = std::move(outcome.list);
  } else {
    change(list);  // kept for the run
    TellUnsaved(outcome.error);
  }
  emit changed();
}

// Marked as told first: the message may open a dialog, whose event loop may bring the next.
void KeptFigures::TellUnsaved(const std::string& error) {
  if (std::exchange(told_unsaved_, true)) return;
  emit trouble(tr("%1. The list is kept until tavelune ends.").arg(QString::fromStdString(error)));
}

bool KeptFigures::ToggleFavourite(const std::string& code) {
  if (IsFavourite(code)) {
    RemoveFavourite(code);
  } else {
    AddFavourite({code, Today(), {}});
  }
  return IsFavourite(code);
}

void KeptFigures::AddFavourite(const FigureEntry& entry) {
  Change(favourites_store_, favourites_, [&](FigureList& list) { return list.Add(entry); });
  TellDamage();
}

void KeptFigures::RemoveFavourite(const std::string& code) {
  Change(favourites_store_, favourites_, [&](FigureList& list) { return list.Remove(code); });
}

void KeptFigures::Shown(const std::string& code) {
  auto change = [entry = FigureEntry{code, Today(), {}}](FigureList& list) {
    list.Remove(entry.code);  // the newest once, at the end
    list.Add(entry);
    list.KeepLast(kRecentLength);
    return true;
  };
  change(recent_);
  emit changed();
  ++recent_writes_;
  writer_.Post([this, change] {
    FigureStore::Outcome outcome = recent_store_.Change(change);
    QMetaObject::invokeMethod(this, [this, outcome = std::move(outcome)] { RecentWritten(outcome); }, Qt::QueuedConnection);
  });
}

// The file as the last write left it, with what other windows added, once no later write is
// on its way; where it could not be written, the list of this run stays.
void KeptFigures::RecentWritten(const FigureStore::Outcome& outcome) {
  --recent_writes_;
  if (!outcome.error.empty()) return TellUnsaved(outcome.error);
  if (recent_writes_ > 0) return;
  recent_ = outcome.list;
  emit changed();
}

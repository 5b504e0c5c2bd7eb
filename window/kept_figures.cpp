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
      favourites_{FigureStore(InFolder(folder, tavelune::kFavouritesFile)), {}, 0},
      recent_{FigureStore(InFolder(folder, tavelune::kRecentFile), FigureStore::Flush::kLeftToTheSystem), {}, 0} {
  Reread();  // a long list does not hold up the window's opening
}

void KeptFigures::Reread() {
  for (Kept* kept : {&favourites_, &recent_}) {
    ++kept->writes;  // a read, taken back as a write's outcome is
    writer_.Post([this, kept] {
      FigureStore::Outcome outcome = kept->store.Read();
      QMetaObject::invokeMethod(this, [this, kept, outcome = std::move(outcome)] { Written(*kept, outcome); },
                                Qt::QueuedConnection);
    });
  }
}

void KeptFigures::TellDamage() {
  const std::vector<int> damaged = favourites_.list.DamagedLines();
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

// The change made to the list here at once, and to the file away from this thread: no work that
// grows with the file's length waits on the window.
void KeptFigures::Change(Kept& kept, std::function<bool(FigureList&)> change) {
  change(kept.list);
  emit changed();
  ++kept.writes;
  writer_.Post([this, &kept, change = std::move(change)] {
    FigureStore::Outcome outcome = kept.store.Change(change);
    QMetaObject::invokeMethod(this, [this, &kept, outcome = std::move(outcome)] { Written(kept, outcome); },
                              Qt::QueuedConnection);
  });
}

// The file as the last write left it, with what other windows changed, once no later write is
// on its way; where it could not be written, the list of this run stays.
void KeptFigures::Written(Kept& kept, const FigureStore::Outcome& outcome) {
  --kept.writes;
  if (!outcome.error.empty()) return TellUnsaved(outcome.error);
  if (kept.writes > 0) return;
  kept.list = outcome.list;
  emit changed();
  if (&kept == &favourites_) TellDamage();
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
  Change(favourites_, [entry](FigureList& list) { return list.Add(entry); });
}

void KeptFigures::RestoreFavourite(const FigureEntry& entry, std::size_t place) {
  Change(favourites_, [entry, place](FigureList& list) { return list.Insert(entry, place); });
}

void KeptFigures::RemoveFavourite(const std::string& code) {
  Change(favourites_, [code](FigureList& list) { return list.Remove(code); });
}

void KeptFigures::Shown(const std::string& code) {
  Change(recent_, [entry = FigureEntry{code, Today(), {}}](FigureList& list) {
    list.Newest(entry, tavelune::kRecentLength);
    return true;
  });
}

#include "window/kept_figures.h"

#include <QDate>

using tavelune::FigureEntry;
using tavelune::FigureList;
using tavelune::FigureStore;

std::string Today() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

KeptFigures::KeptFigures(const QString& folder, QObject* parent)
    : QObject(parent),
      favourites_store_((folder + '/' + tavelune::kFavouritesFile).toStdString()),
      recent_store_((folder + '/' + tavelune::kRecentFile).toStdString(), FigureStore::Flush::kLeftToTheSystem) {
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
    if (!told_unsaved_) emit trouble(tr("%1. The list is kept until tavelune ends.").arg(QString::fromStdString(outcome.error)));
    told_unsaved_ = true;
  }
  emit changed();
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
  Change(recent_store_, recent_, [&](FigureList& list) {
    list.Remove(code);  // the newest once, at the end
    list.Add({code, Today(), {}});
    list.KeepLast(kRecentLength);
    return true;
  });
}

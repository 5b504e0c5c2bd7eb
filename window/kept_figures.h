#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "keeping/background_writer.h"
#include "keeping/figure_list.h"
#include "keeping/figure_store.h"

// The figures the user keeps, as the window sees them: the favourites, and the figures shown
// lately, across runs. Each list lives in a plain text file of the user's data folder, which
// every window changes under a lock; a change is seen here at once and written away from the
// caller's thread. Where that file cannot be written, the list is kept for the run and the
// user told once.
class KeptFigures : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kDamagedLinesNamed = 5;

  // The lists are read away from the caller's thread: changed() says when they are in.
  explicit KeptFigures(const QString& folder = QString::fromStdString(tavelune::FigureStore::DataFolder()),
                       QObject* parent = nullptr);

  // Both lists read afresh, away from the caller's thread, for what other windows have changed;
  // changed() follows. Lines of the favourites that are no entries are told, once a run.
  void Reread();
  std::vector<tavelune::FigureEntry> Favourites() const { return favourites_.list.Entries(); }
  std::vector<tavelune::FigureEntry> Recent() const { return recent_.list.Entries(); }
  std::vector<tavelune::CodedFigure> FavouriteFigures() const { return favourites_.list.Figures(); }
  bool IsFavourite(const std::string& code) const { return favourites_.list.Contains(code); }
  // The figure added dated today, or taken away where it is one; whether it is one now.
  bool ToggleFavourite(const std::string& code);
  void AddFavourite(const tavelune::FigureEntry& entry);
  // A favourite taken away, put back where it stood: the favourite numbered `place` from 0.
  void RestoreFavourite(const tavelune::FigureEntry& entry, std::size_t place);
  void RemoveFavourite(const std::string& code);
  // A figure shown: the newest of the recent ones, of which the last kRecentLength are kept.
  void Shown(const std::string& code);
  // Returns once every change made so far is in the files.
  void Flush() { writer_.Wait(); }
  QString FavouritesPath() const { return QString::fromStdString(favourites_.store.Path()); }

 signals:
  void changed();
  // Told once a run for each kind of trouble: a list that cannot be saved, damaged lines.
  void trouble(const QString& message);

 private:
  struct Kept {
    tavelune::FigureStore store;
    tavelune::FigureList list;
    int writes;  // posted and not yet answered
  };
  void Change(Kept& kept, std::function<bool(tavelune::FigureList&)> change);
  void Written(Kept& kept, const tavelune::FigureStore::Outcome& outcome);
  void TellUnsaved(const std::string& error);
  void TellDamage();

  Kept favourites_;
  Kept recent_;
  bool told_unsaved_ = false;
  bool told_damage_ = false;
  tavelune::BackgroundWriter writer_;  // last: it finishes its writes before the rest goes
};

// Today's date as the lists write it, YYYY-MM-DD.
std::string Today();

#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "keeping/figure_list.h"
#include "window/kept_figures.h"
#include "window/thumbnail_painter.h"

// The figures kept, as a grid of small pictures painted from their codes, the code and the
// date under each: the favourites, and in a second tab the figures shown lately. A figure
// activated is shown in the window; a favourite may be removed, and put back with Undo.
class Gallery : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kThumbnailSide = 128;  // device-independent pixels

  // Its pictures come from `painter`, the window's one, which favourites added are painted by too.
  Gallery(KeptFigures& kept, ThumbnailPainter& painter, QWidget* parent = nullptr);

  QListWidget* FavouritesList() const { return favourites_; }
  QListWidget* RecentList() const { return recent_; }
  // The chosen item's figure taken away from the favourites, with Undo offered.
  void RemoveCurrent();
  void Undo();
  void CopyCurrentCode();
  // How many pictures have been asked for, and how many have come.
  int ThumbnailsAsked() const { return asked_; }
  int ThumbnailsPainted() const { return painted_; }

 signals:
  void chosen(const QString& code);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fill();
  void Fill(QListWidget* list, const std::vector<tavelune::FigureEntry>& entries);
  // Pictures for the items in view that have none yet.
  void AskForVisible();
  void Painted(const QString& code, const QImage& image);
  QListWidget* CurrentList() const;
  void ShowHint();

  KeptFigures& kept_;
  ThumbnailPainter& painter_;
  QTabWidget* tabs_;
  QListWidget* favourites_;
  QListWidget* recent_;
  QLabel* removed_text_;
  QLabel* hint_;
  QPushButton* undo_;
  std::optional<tavelune::FigureEntry> removed_;
  std::size_t removed_row_ = 0;
  bool fitted_ = false;
  int asked_ = 0;
  int painted_ = 0;
};

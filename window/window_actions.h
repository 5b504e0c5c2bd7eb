#pragma once

#include <QAction>
#include <QActionGroup>
#include <QList>
#include <QWidget>

// What the window offers besides its button, in the picture's context menu and on the
// keyboard: every action made once here, its shortcuts working anywhere in `window`. The
// window connects them to what they do.
struct WindowActions {
  explicit WindowActions(QWidget* window);

  // The slideshow's pauses offered, in seconds, and the one it starts with.
  static constexpr int kSlideshowPauses[] = {5, 10, 30, 60};

  QAction* CopyAction;
  QAction* CopyCodeAction;
  QAction* SaveAsAction;
  QAction* ExportVideoAction;
  QAction* SaveForPrintAction;
  QAction* NewAction;
  QAction* FavouriteAction;  // checked while the figure is a favourite
  QAction* FavouritesAction;
  QAction* FigureOfTheDayAction;
  QAction* OpenAction;
  QAction* PasteCodeAction;
  QAction* WallpaperAction;
  QAction* WatchAction;
  QAction* FullScreenAction;
  QAction* SlideshowAction;
  QActionGroup* SlideshowPauses;  // each action's data() is its pause in seconds
  QAction* PreviousAction;
  QAction* NextAction;
  QAction* ScreensaverAction;
  QAction* ContextMenuAction;
  QAction* KeysAction;
  QAction* AboutAction;
  QAction* QuitAction;

  // The picture's context menu, in order, separators and the pauses' submenu among them;
  // made anew at each call.
  QList<QAction*> ContextMenu() const;
  // Every key the window takes, and what it does, as a table for the user.
  QString KeyList() const;

 private:
  QWidget* window_;
};

/*
 * Creates the window's actions once, each parented to the window and added to it so that its
 * shortcuts work window-wide, then arranges them for the picture's context menu and lists their
 * keys as an HTML table. ContextMenu and KeyList read what the constructor made, so the
 * constructor must run first. KeyList reads the window's whole action list, so it covers any
 * action with a shortcut, not only these.
 */
#include "window/window_actions.h"

#include <QMenu>

#include "figure/show_pace.h"

namespace {

// Each place in the menu gets its own separator action, owned by parent.
QAction* Separator(QObject* parent) {
  auto* separator = new QAction(parent);
  separator->setSeparator(true);
  return separator;
}

}  // namespace

WindowActions::WindowActions(QWidget* window) : window_(window) {
  // Qt::WindowShortcut makes an action's keys fire whenever the window is active, even while no
  // menu shows the action.
  auto action = [window](const QString& text, std::initializer_list<QKeySequence> keys = {}) {
    auto* a = new QAction(text, window);
    // An empty list leaves the action without a shortcut, which also keeps it out of KeyList.
    a->setShortcuts(QList<QKeySequence>(keys));
    a->setShortcutContext(Qt::WindowShortcut);
    window->addAction(a);  // its shortcuts work anywhere in the window
    return a;
  };
  CopyAction = action(QWidget::tr("Copy"), {QKeySequence::Copy});
  CopyCodeAction = action(QWidget::tr("Copy Code"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
  SaveAsAction = action(QWidget::tr("Save As\u2026"), {QKeySequence::Save});
  ExportVideoAction = action(QWidget::tr("Export Video\u2026"), {QKeySequence(Qt::CTRL | Qt::Key_E)});
  SaveForPrintAction = action(QWidget::tr("Save for Print\u2026"), {QKeySequence::Print});
  // Two keys, the platform's New and F5, which KeyList joins with "or".
  NewAction = action(QWidget::tr("New Figure"), {QKeySequence::New, QKeySequence(Qt::Key_F5)});
  FavouriteAction = action(QWidget::tr("Add to Favourites"), {QKeySequence(Qt::CTRL | Qt::Key_D)});
  FavouritesAction = action(QWidget::tr("Favourites\u2026"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)});
  FigureOfTheDayAction = action(QWidget::tr("Figure of the Day"));
  OpenAction = action(QWidget::tr("Open\u2026"), {QKeySequence::Open});
  PasteCodeAction = action(QWidget::tr("Paste Code"), {QKeySequence::Paste});
  WallpaperAction = action(QWidget::tr("Set as Wallpaper"));
  WatchAction = action(QWidget::tr("Watch It Paint"), {QKeySequence(Qt::Key_W)});
  FullScreenAction = action(QWidget::tr("Full Screen"), {QKeySequence(Qt::Key_F11)});
  SlideshowAction = action(QWidget::tr("Slideshow"));
  PreviousAction = action(QWidget::tr("Previous Figure"), {QKeySequence(Qt::ALT | Qt::Key_Left)});
  NextAction = action(QWidget::tr("Next Figure"), {QKeySequence(Qt::ALT | Qt::Key_Right)});
  ScreensaverAction = action(QWidget::tr("Use as Screensaver"));
  // Shift+F10 opens the context menu, as the Menu key does.
  ContextMenuAction = action(QWidget::tr("Context Menu"), {QKeySequence(Qt::SHIFT | Qt::Key_F10)});
  KeysAction = action(QWidget::tr("Keys"), {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_Question)});
  AboutAction = action(QWidget::tr("About tavelune"));
  QuitAction = action(QWidget::tr("Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)});
  // QuitRole lets Qt move the action into the application menu on macOS.
  QuitAction->setMenuRole(QAction::QuitRole);
  // These four keep a checked state; the other actions are plain commands.
  for (QAction* a : {WatchAction, FullScreenAction, SlideshowAction, FavouriteAction}) a->setCheckable(true);

  // A QActionGroup is exclusive by default, so checking one pause unchecks the others.
  SlideshowPauses = new QActionGroup(window);
  for (const int seconds : kSlideshowPauses) {
    // %n with a count picks the plural form through translation; for example, 5 gives "5 Seconds".
    QAction* pause = SlideshowPauses->addAction(QWidget::tr("%n Seconds", nullptr, seconds));
    pause->setCheckable(true);
    pause->setData(seconds);
    // Only the pause equal to ShowPace's starting value starts checked; if none of 5, 10, 30 and
    // 60 matched, none would be.
    pause->setChecked(seconds == tavelune::ShowPace::kSlideshowSeconds);
  }
}

QList<QAction*> WindowActions::ContextMenu() const {
  // The submenu is made anew at each call and owned by the window; its entries are the group's own
  // actions, so their checked state carries over.
  auto* pauses = new QMenu(QWidget::tr("Slideshow Pause"), window_);
  pauses->addActions(SlideshowPauses->actions());
  QWidget* parent = window_;
  return {CopyAction,        CopyCodeAction,       PasteCodeAction,      SaveAsAction,      ExportVideoAction,
          SaveForPrintAction, OpenAction,          Separator(parent),    FavouriteAction,      FavouritesAction,  FigureOfTheDayAction,
          Separator(parent), WatchAction,          FullScreenAction,     SlideshowAction,   pauses->menuAction(),
          Separator(parent), PreviousAction,       NextAction,           Separator(parent), ScreensaverAction,
          WallpaperAction,   KeysAction,           AboutAction,          QuitAction};
}

QString WindowActions::KeyList() const {
  QString rows;
  auto row = [&rows](const QString& what, const QString& keys) {
    // Both cells are HTML-escaped, so a key such as "<" or a translation with "&" cannot break the
    // table.
    rows += QString("<tr><td>%1</td><td>&nbsp;&nbsp;%2</td></tr>").arg(what.toHtmlEscaped(), keys.toHtmlEscaped());
  };
  // The window's actions are listed in the order they were added, and those without shortcuts,
  // such as About, are skipped.
  for (const QAction* a : window_->actions()) {
    if (a->shortcuts().isEmpty()) continue;
    QStringList keys;
    for (const QKeySequence& key : a->shortcuts()) keys << key.toString(QKeySequence::NativeText);
    // The ellipsis, U+2026, is dropped, so "Save As…" reads "Save As"; keys use the platform's
    // native text.
    row(QString(a->text()).remove(QChar(0x2026)), keys.join(QWidget::tr(" or ")));
  }
  // Mouse gestures and full-screen keys have no action of their own, so their rows are written by
  // hand.
  row(QWidget::tr("Full Screen"), QWidget::tr("a double click on the figure"));
  row(QWidget::tr("In full screen: a new figure"), QWidget::tr("Space, Enter or a click"));
  row(QWidget::tr("In full screen: favourite"), QWidget::tr("D"));
  row(QWidget::tr("Leave full screen"), QWidget::tr("Esc or a double click"));
  return "<table>" + rows + "</table>";
}

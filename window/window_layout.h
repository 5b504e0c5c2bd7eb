#pragma once

#include <QPoint>
#include <QPushButton>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include "window/picture_box.h"

// Where the window's surface and button go: as designed wherever that fits, scaled down on
// a screen too small for it, and the figure alone in full screen, as large as the screen
// allows, the pointer hidden while it rests; back from full screen, the window is where it
// was, its frame and title bar included.
class WindowLayout {
 public:
  WindowLayout(QWidget* window, PictureBox* picture, QPushButton* button);

  // The layout scaled down where the screen is too small for it; on first showing.
  void FitToScreen();
  // The surface and the button placed for the window's size and state.
  void LayOut();
  void SetFullScreen(bool on);
  // The window manager's state, as it comes: the layout, the focus and the pointer for it.
  void StateChanged();
  void PointerMoved();

 private:
  QWidget* window_;
  PictureBox* picture_;
  QPushButton* button_;
  double fit_ = 1;  // the layout's size on a screen too small for it, at most 1
  QPoint normal_position_;  // the window's frame, before full screen
  QSize normal_size_;
  bool restoring_ = false;  // left full screen, not yet back where it was
  QTimer pointer_idle_;
};

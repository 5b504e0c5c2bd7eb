#include "window/window_layout.h"

#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "figure/form_design.h"
#include "surface/raster_surface.h"

namespace {

constexpr QRect Designed(tavelune::DesignRect r) { return {r.left, r.top, r.width, r.height}; }
constexpr QRect kPictureGeometry = Designed(tavelune::kPictureDesign);
constexpr QRect kButtonGeometry = Designed(tavelune::kButtonDesign);
constexpr QSize kMinimumClient{tavelune::kMinimumClientWidth, tavelune::kMinimumClientHeight};
constexpr QSize kOpeningClient{tavelune::kOpeningClientWidth, tavelune::kOpeningClientHeight};
// The surface and the button together.
constexpr QRect kDesign{kPictureGeometry.topLeft(), kMinimumClient - QSize(kPictureGeometry.left(), kPictureGeometry.top())};
// A title bar's height, for a window not yet framed by the window manager.
constexpr QMargins kAssumedFrame{0, 32, 0, 0};
constexpr int kPointerHidesAfterMilliseconds = 2000;

QRect Scaled(const QRect& r, double fit) {
  return QRect(QPoint(int(std::lround(r.left() * fit)), int(std::lround(r.top() * fit))),
               QSize(int(std::lround(r.width() * fit)), int(std::lround(r.height() * fit))));
}

}  // namespace

WindowLayout::WindowLayout(QWidget* window, PictureBox* picture, QPushButton* button)
    : window_(window), picture_(picture), button_(button) {
  window_->setMinimumSize(kMinimumClient);
  window_->resize(kOpeningClient);
  picture_->setGeometry(kPictureGeometry);
  button_->setGeometry(kButtonGeometry);
  pointer_idle_.setSingleShot(true);
  pointer_idle_.setInterval(kPointerHidesAfterMilliseconds);
  QObject::connect(&pointer_idle_, &QTimer::timeout, window_, [this] {
    if (window_->isFullScreen()) window_->setCursor(Qt::BlankCursor);
  });
}

void WindowLayout::FitToScreen() {
  QScreen* screen = window_->screen();
  if (window_->isFullScreen() || !screen) return;
  QMargins frame = window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
  if (frame.isNull()) frame = kAssumedFrame;
  // Scaled as the window opens, margins and all, so that the surface keeps clear of the
  // window's edges.
  const QRect available = screen->availableGeometry();
  const double fit = tavelune::FitOfDesign(available.width() - frame.left() - frame.right(),
                                           available.height() - frame.top() - frame.bottom());
  if (fit == fit_) return;
  fit_ = fit;
  window_->setMinimumSize(Scaled(QRect(QPoint(), kMinimumClient), fit_).size());
  if (fit_ < 1) {
    window_->resize(Scaled(QRect(QPoint(), kOpeningClient), fit_).size());
    window_->move(available.topLeft());
  }
  LayOut();
}

void WindowLayout::LayOut() {
  if (window_->isFullScreen()) {
    // As large as the screen allows, and no larger than the largest surface: one device
    // pixel for each of the figure's, centred on black.
    const int largest = int(tavelune::RasterSurface::kMaxScale * tavelune::RasterSurface::kSize /
                            window_->devicePixelRatioF());
    const int side = std::min({window_->width(), window_->height(), largest});
    picture_->move((window_->width() - side) / 2, (window_->height() - side) / 2);
    picture_->SetSide(side);
    return;
  }
  // Where the design puts them, in the middle of a window larger than it opens (maximised).
  const QRect design = Scaled(kDesign, fit_);
  const QPoint middle(std::max(design.left(), (window_->width() - design.width()) / 2),
                      std::max(design.top(), (window_->height() - design.height()) / 2));
  const QPoint offset = middle - design.topLeft();
  const QRect picture = Scaled(kPictureGeometry, fit_).translated(offset);
  picture_->move(picture.topLeft());
  picture_->SetSide(picture.width());
  button_->setGeometry(Scaled(kButtonGeometry, fit_).translated(offset));
}

void WindowLayout::SetFullScreen(bool on) {
  if (on == window_->isFullScreen()) return;
  if (on) {
    normal_position_ = window_->frameGeometry().topLeft();
    normal_size_ = window_->size();
    window_->showFullScreen();
  } else {
    window_->showNormal();
    restoring_ = normal_size_.isValid();
  }
}

// Its size and its state may come in either order, and each lays the window out again.
void WindowLayout::StateChanged() {
  const bool full = window_->isFullScreen();
  button_->setVisible(!full);
  window_->setStyleSheet(full ? QString("%1 { background: black; }").arg(window_->objectName()) : QString());
  window_->setMouseTracking(full);
  picture_->setMouseTracking(full);
  if (full) {
    picture_->setFocus();
    pointer_idle_.start();
  } else {
    pointer_idle_.stop();
    window_->unsetCursor();
    button_->setFocus();
    // Once the window manager has framed the window again, so that the position is the
    // frame's, not the inside's.
    if (std::exchange(restoring_, false)) {
      window_->resize(normal_size_);
      window_->move(normal_position_);
    }
  }
  LayOut();
}

void WindowLayout::PointerMoved() {
  if (!window_->isFullScreen()) return;
  window_->unsetCursor();
  pointer_idle_.start();
}

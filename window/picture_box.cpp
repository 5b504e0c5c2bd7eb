#include "window/picture_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "figure/figure_picture.h"
#include "image/figure_image.h"

using tavelune::RasterSurface;

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel comes from the image
  setFocusPolicy(Qt::StrongFocus);
  Adopt(tavelune::FigureSurface(1));
}

double PictureBox::WantedScale() const {
  return RasterSurface::ScaleToFit(devicePixelRatioF() * side_);
}

void PictureBox::SetSide(int side) {
  side_ = side;
  resize(side, side);
  image_.setDevicePixelRatio(surface_->Scale() * RasterSurface::kSize / side_);
  AskForDensity();
}

void PictureBox::AskForDensity() {
  const double wanted = WantedScale();
  if (wanted != asked_scale_) {
    asked_scale_ = wanted;  // asked once: a refusal is not asked again at every paint
    emit densityChanged(wanted);
  }
}

void PictureBox::Adopt(std::unique_ptr<RasterSurface> surface) {
  (void)Exchange(std::move(surface));
  asked_scale_ = surface_->Scale();
}

// What was asked for last stays asked: a surface painted for an earlier request is not one.
std::unique_ptr<RasterSurface> PictureBox::Exchange(std::unique_ptr<RasterSurface> surface) {
  std::swap(surface_, surface);
  image_ = ImageOf(*surface_);
  image_.setDevicePixelRatio(surface_->Scale() * RasterSurface::kSize / side_);
  update();
  return surface;
}

QSize PictureBox::sizeHint() const { return {side_, side_}; }

void PictureBox::paintEvent(QPaintEvent* event) {
  AskForDensity();
  QPainter painter(this);
  // The damaged rectangle, one device pixel of the image to one of the screen.
  const QRectF target = event->rect();
  const double scale = double(image_.width()) / side_;
  painter.drawImage(target, image_,
                    QRectF(target.x() * scale, target.y() * scale, target.width() * scale, target.height() * scale));
  // Where the keyboard is, seen as on every other control: a frame of the highlight colour,
  // over the figure's edge only while the picture has the focus from the keyboard (a click
  // on the figure shows the figure) and the window has other controls to move between (full
  // screen shows the figure alone, whichever control the focus falls to).
  if (focus_seen_ && hasFocus() && !window()->isFullScreen()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

void PictureBox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  focus_seen_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  update();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QWidget::mouseReleaseEvent(event);
}

// Taken here, not passed on to the window, which would undo what the signal did.
void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  event->accept();
  emit doubleClicked();
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  emit pointerMoved();
  QWidget::mouseMoveEvent(event);
}

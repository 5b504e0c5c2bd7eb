#include "screensaver/screensaver_view.h"

#include <QPaintEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <new>

#include "figure/figure_picture.h"
#include "image/figure_image.h"

// QWindow has a RasterSurface of its own, an enumerator.
using Surface = tavelune::RasterSurface;
using tavelune::FigurePlayer;

namespace {
// A screensaver goes on for ever: a pause of 0 is the shortest there is.
constexpr double kShortestPause = 0.001;
// A window for which no surface could be had is tried again this much later.
constexpr int kRetryMilliseconds = 1000;
}  // namespace

ScreensaverView::ScreensaverView(double watch, double pause, tavelune::Runtime runtime, tavelune::WorkerPool& workers)
    : watch_(watch), pause_(std::max(pause, kShortestPause)), player_(runtime, workers) {
  clock_.start();
  next_call_.setSingleShot(true);
  next_call_.setTimerType(Qt::PreciseTimer);
  connect(&next_call_, &QTimer::timeout, this, &ScreensaverView::Frame);
}

void ScreensaverView::Start() {
  started_ = true;
  if (surface_) Begin();
}

// The first figure, once there is a surface for it.
void ScreensaverView::Begin() {
  begun_ = true;
  (void)player_.Watch(watch_, *surface_, Now());
  player_.Slideshow(pause_, Now());
  Answered(player_.ShowOrNew(first_, *surface_, Now()));
}

// The surface for a window of `size` device pixels: its shorter side across, within the
// scales a surface takes; an unfolding figure goes on from as far as it had come. Where
// there is no memory for it, the last surface stays, and a window without one tries again.
void ScreensaverView::Fit(QSize size) {
  size_ = size;
  side_ = std::max(1, std::min(size.width(), size.height()));
  const double scale = Surface::ScaleToFit(side_);
  update();
  if (surface_ && surface_->Scale() == scale) return;
  try {
    std::unique_ptr<Surface> surface = tavelune::FigureSurface(scale);
    player_.PaintAgain(*surface);
    surface_ = std::move(surface);
  } catch (const std::bad_alloc&) {
    if (!surface_) next_call_.start(kRetryMilliseconds);
    return;
  }
  if (started_ && !begun_) Begin();
  update();
}

void ScreensaverView::Frame() {
  if (!surface_) return Fit(size_);
  Answered(player_.Frame(*surface_, Now()));
}

// What the player did, shown: the figure, its code in the corner where codes are shown;
// and the next call asked for.
void ScreensaverView::Answered(const FigurePlayer::Answer& answer) {
  if (answer.new_figure && show_codes_) {
    code_ = player_.Figure() ? QString::fromStdString(player_.Figure()->Code()) : QString();
    update(CodeRect());
  }
  if (answer.painted) update(FigureRect());
  const double wait = player_.NextCall() - Now();
  if (std::isfinite(wait)) next_call_.start(static_cast<int>(std::clamp(std::ceil(wait * 1000), 0.0, 1e9)));
}

// The surface's place, centred, in the window's own coordinates: one device pixel for each
// of its pixels, or smaller where the window is too small for it.
QRect ScreensaverView::FigureRect() const {
  const double ratio = devicePixelRatio();
  const QSize side = QSize(std::min(surface_->Width(), side_), std::min(surface_->Height(), side_)) / ratio;
  return QRect(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side);
}

// Small beside the figure, and still legible in a preview.
QFont ScreensaverView::CodeFont() const {
  QFont font = QGuiApplication::font();
  font.setPixelSize(std::clamp(static_cast<int>(side_ / devicePixelRatio() / 40), 9, 16));
  return font;
}

// The lower left corner, where the code goes.
QRect ScreensaverView::CodeRect() const {
  const QFontMetrics metrics(CodeFont());
  const int margin = metrics.height() / 2;
  const QSize size(metrics.horizontalAdvance(QString(tavelune::kFigureCodeLength, 'W')) + 2 * margin,
                   metrics.height() + 2 * margin);
  return QRect(QPoint(0, height() - size.height()), size);
}

// Only what is damaged: black around the figure, the figure's pixels one to one (or drawn
// smaller in a window too small for them), and the code over all.
void ScreensaverView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect figure = surface_ ? FigureRect() : QRect();
  for (const QRect& r : event->region().subtracted(figure)) painter.fillRect(r, Qt::black);
  if (!surface_) return;
  QImage image = ImageOf(*surface_);
  image.setDevicePixelRatio(devicePixelRatio());
  painter.setClipRegion(event->region());
  if (figure.size() * devicePixelRatio() == image.size()) {
    painter.drawImage(figure.topLeft(), image);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(figure, image);
  }
  if (code_.isEmpty()) return;
  const QFont font = CodeFont();
  painter.setFont(font);
  painter.setPen(QColor(160, 160, 160));
  const int margin = QFontMetrics(font).height() / 2;
  painter.drawText(CodeRect().adjusted(margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, code_);
}

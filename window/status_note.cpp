/*
 * A dark rounded label that Say() fills, centres over the foot of the widget it watches, raises,
 * and hides again after two seconds; each Say restarts that timer.
 */
#include "window/status_note.h"

StatusNote::StatusNote(QWidget* over, QWidget* parent) : QLabel(parent), over_(over) {
  setObjectName("StatusNote");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setStyleSheet("#StatusNote { background: rgba(0, 0, 0, 200); color: white; padding: 4px 10px; border-radius: 4px; }");
  hide();
  hide_.setSingleShot(true);
  hide_.setInterval(kShownMilliseconds);
  connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
}

void StatusNote::Say(const QString& text) {
  setText(text);
  setAccessibleName(text);
  Place();
  show();
  raise();
  hide_.start();
}

void StatusNote::Place() {
  adjustSize();
  const QRect under = over_->geometry();
  move(under.center().x() - width() / 2, under.bottom() - height() - 12);
}

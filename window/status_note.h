#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

// A short word on what an action did ("Copied."), over the foot of the figure for a moment,
// in the window and in full screen alike; it takes no clicks.
class StatusNote : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kShownMilliseconds = 2000;

  // Over `over`, a child of `parent`.
  StatusNote(QWidget* over, QWidget* parent);
  void Say(const QString& text);

 private:
  void Place();

  QWidget* over_;
  QTimer hide_;
};

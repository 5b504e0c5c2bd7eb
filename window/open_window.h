#pragma once

#include <QTest>

#include "runtime/random_source.h"
#include "runtime/runtime_fakes.h"
#include "window/form1.h"

// For the window's tests: a window on a fixed clock, opened, and its first figure shown.
struct OpenWindow {
  tavelune::testing::FixedClock clock;
  tavelune::Pcg32Source random;
  Form1 form{{clock, random}};
  bool Open() {
    form.show();
    return QTest::qWaitForWindowExposed(&form) && Settled();
  }
  // What was asked for is shown: a whole figure is painted off the window's thread.
  bool Settled() {
    return QTest::qWaitFor([this] { return !form.Show().Painting(); }, 20000);
  }
};

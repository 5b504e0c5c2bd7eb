#pragma once

#include "figure/directions.h"
#include "figure/figure_constants.h"
#include "runtime/random_source.h"

namespace tavelune {

// The state of one stroke. Which members are float and which double decides the exact
// pixels: the phases and colours advance in single precision, rounded on every step.
struct Stroke {
  double radius;
  double angle;
  double angleSpeed;
  float phaseA;
  float phaseB;
  float phaseStep;
  float red;
  float green;
  float blue;
  float redStep;
  float greenStep;
  float blueStep;

  // Takes exactly twelve values from `random`, in the order of the members above.
  static Stroke Draw(RandomSource& random);

  // One step: turns the directions that have crossed their bounds, then advances radius,
  // angle, phases and colours.
  void Advance(Directions& directions);
};

// Inline: it runs half a million times a figure.
inline void Stroke::Advance(Directions& d) {
  using namespace figure;
  // Strict tests, each before the update it steers: a value turns only once it has crossed
  // its bound.
  auto bounce = [](float component, std::int16_t& direction) {
    if (component > kColourHigh) direction = -1;
    if (component < kColourLow) direction = 1;
  };
  // A direction is +1 or -1, so each step adds the step or its negation: the same bits as the
  // product, without a conversion and a multiplication on every step's chain of dependencies.
  if (radius > kRadiusTurn) d.fr = -1;
  radius = radius + (d.fr < 0 ? -kRadiusStep : kRadiusStep);
  angle = angle + angleSpeed;
  phaseA = phaseA + phaseStep;
  phaseB = phaseB + phaseStep;
  bounce(red, d.fre);
  bounce(green, d.fgr);
  bounce(blue, d.fbl);
  red = red + (d.fre < 0 ? -redStep : redStep);
  green = green + (d.fgr < 0 ? -greenStep : greenStep);
  blue = blue + (d.fbl < 0 ? -blueStep : blueStep);
}

}  // namespace tavelune

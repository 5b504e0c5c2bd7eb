#pragma once

namespace tavelune {

// The window as designed, in logical pixels of its client area, the same for every front end:
// the surface and the button must be seen whole.
struct DesignRect {
  int left, top, width, height;
  constexpr int Right() const { return left + width; }    // one past the last column
  constexpr int Bottom() const { return top + height; }   // one past the last row
};
inline constexpr DesignRect kPictureDesign{56, 64, 500, 500};
inline constexpr DesignRect kButtonDesign{576, 544, 57, 17};
inline constexpr int kMinimumClientWidth = kButtonDesign.Right();
inline constexpr int kMinimumClientHeight = kPictureDesign.Bottom();
// As it opens: the surface's own margins repeated on the right and at the bottom.
inline constexpr int kOpeningClientWidth = kMinimumClientWidth + kPictureDesign.left;
inline constexpr int kOpeningClientHeight = kMinimumClientHeight + kPictureDesign.top;

// The design's size, margins and all, on a screen of `width` × `height` logical pixels
// (the window's frame taken off): 1 where it fits as it opens, less where it must be scaled
// down to be seen whole.
constexpr double FitOfDesign(double width, double height) {
  const double across = width / kOpeningClientWidth, down = height / kOpeningClientHeight;
  return across < 1 || down < 1 ? (across < down ? across : down) : 1;
}

}  // namespace tavelune

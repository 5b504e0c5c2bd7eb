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

}  // namespace tavelune

#include "windows/surface_painting.h"

#include <algorithm>

namespace {

// The rows as they are: top-down, and 0x00RRGGBB is what a 32-bit DIB holds.
BITMAPINFO DibOf(const tavelune::RasterSurface& surface) {
  BITMAPINFO bits{};
  bits.bmiHeader.biSize = sizeof bits.bmiHeader;
  bits.bmiHeader.biWidth = surface.Width();
  bits.bmiHeader.biHeight = -surface.Height();
  bits.bmiHeader.biPlanes = 1;
  bits.bmiHeader.biBitCount = 32;
  bits.bmiHeader.biCompression = BI_RGB;
  return bits;
}

void FillBlackAround(HDC dc, const RECT& damaged, const RECT& figure) {
  const HRGN black = CreateRectRgnIndirect(&damaged);
  const HRGN inside = CreateRectRgnIndirect(&figure);
  CombineRgn(black, black, inside, RGN_DIFF);
  FillRgn(dc, black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DeleteObject(inside);
  DeleteObject(black);
}

// A box smaller than the smallest surface (a screensaver's preview): the whole figure drawn
// smaller, as large as the box's shorter side.
void PaintSmaller(HDC dc, const RECT& damaged, int box_width, int box_height, const tavelune::RasterSurface& surface) {
  const int side = std::min(box_width, box_height);
  const RECT figure{(box_width - side) / 2, (box_height - side) / 2, (box_width + side) / 2, (box_height + side) / 2};
  const BITMAPINFO bits = DibOf(surface);
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, figure.left, figure.top, side, side, 0, 0, surface.Width(), surface.Height(), surface.Bits(), &bits,
                DIB_RGB_COLORS, SRCCOPY);
  FillBlackAround(dc, damaged, figure);
}

}  // namespace

void PaintCentred(HDC dc, const RECT& damaged, int box_width, int box_height, const tavelune::RasterSurface& surface) {
  const int width = surface.Width(), height = surface.Height();
  if (width > box_width || height > box_height) return PaintSmaller(dc, damaged, box_width, box_height, surface);
  const int left = (box_width - width) / 2, top = (box_height - height) / 2;
  const BITMAPINFO bits = DibOf(surface);
  const int x0 = std::max<int>(damaged.left, left), x1 = std::min<int>(damaged.right, left + width);
  const int y0 = std::max<int>(damaged.top, top), y1 = std::min<int>(damaged.bottom, top + height);
  if (x0 < x1 && y0 < y1) {
    // The source's lines are counted from the DIB's bottom, whichever way its rows run.
    SetDIBitsToDevice(dc, x0, y0, DWORD(x1 - x0), DWORD(y1 - y0), x0 - left, height - (y1 - top), 0, UINT(height),
                      surface.Bits(), &bits, DIB_RGB_COLORS);
  }
  FillBlackAround(dc, damaged, {left, top, left + width, top + height});
}

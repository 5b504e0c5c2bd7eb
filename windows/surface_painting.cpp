#include "windows/surface_painting.h"

#include <algorithm>

void PaintCentred(HDC dc, const RECT& damaged, int box_width, int box_height, const tavelune::RasterSurface& surface) {
  const int width = surface.Width(), height = surface.Height();
  const int left = (box_width - width) / 2, top = (box_height - height) / 2;
  // The rows as they are: top-down, and 0x00RRGGBB is what a 32-bit DIB holds.
  BITMAPINFO bits{};
  bits.bmiHeader.biSize = sizeof bits.bmiHeader;
  bits.bmiHeader.biWidth = width;
  bits.bmiHeader.biHeight = -height;
  bits.bmiHeader.biPlanes = 1;
  bits.bmiHeader.biBitCount = 32;
  bits.bmiHeader.biCompression = BI_RGB;
  const int x0 = std::max<int>(damaged.left, left), x1 = std::min<int>(damaged.right, left + width);
  const int y0 = std::max<int>(damaged.top, top), y1 = std::min<int>(damaged.bottom, top + height);
  if (x0 < x1 && y0 < y1) {
    // The source's lines are counted from the DIB's bottom, whichever way its rows run.
    SetDIBitsToDevice(dc, x0, y0, DWORD(x1 - x0), DWORD(y1 - y0), x0 - left, height - (y1 - top), 0, UINT(height),
                      surface.Bits(), &bits, DIB_RGB_COLORS);
  }
  const HRGN black = CreateRectRgnIndirect(&damaged);
  const HRGN figure = CreateRectRgn(left, top, left + width, top + height);
  CombineRgn(black, black, figure, RGN_DIFF);
  FillRgn(dc, black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DeleteObject(figure);
  DeleteObject(black);
}

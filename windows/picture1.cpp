/*
 * Implements the child window that shows a raster surface. Register must run before Create, which
 * passes this object to ObjectProcedure so that messages reach Handle. Exchange swaps in a newly
 * painted surface and asks for a repaint. Place moves and sizes the square box, and Paint copies
 * the damaged part through PaintCentred. Clicks are forwarded to the parent as WM_COMMAND
 * notifications.
 */
#include "windows/picture1.h"

#include "figure/figure_picture.h"
#include "windows/surface_painting.h"
#include "windows/window_procedure.h"

using tavelune::RasterSurface;

void Picture1::Register(HINSTANCE instance) {
  WNDCLASSEXW picture{};
  picture.cbSize = sizeof picture;
  picture.style = CS_DBLCLKS;
  picture.lpfnWndProc = ObjectProcedure<Picture1>;
  picture.hInstance = instance;
  picture.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  picture.lpszClassName = kClass;
  RegisterClassExW(&picture);
}

// surface_ holds a surface from the start, so Paint can dereference it before the first Exchange.
Picture1::Picture1() : surface_(tavelune::FigureSurface(1)) {}

HWND Picture1::Create(HWND parent, int id) {
  // Passing `this` as the creation parameter is what lets ObjectProcedure attach this object on
  // WM_NCCREATE.
  window_ = CreateWindowExW(0, kClass, L"Picture1", WS_CHILD | WS_VISIBLE, 0, 0, side_, side_, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, this);
  return window_;
}

std::unique_ptr<RasterSurface> Picture1::Exchange(std::unique_ptr<RasterSurface> painted) {
  // After the swap, `painted` holds the surface shown until now, and ownership goes back to the
  // caller.
  std::swap(surface_, painted);
  // Before Create, window_ is null and nothing is invalidated. FALSE skips erasing, which
  // WM_ERASEBKGND suppresses anyway.
  if (window_) InvalidateRect(window_, nullptr, FALSE);
  return painted;
}

void Picture1::Place(int x, int y, int side) {
  side_ = side;
  SetWindowPos(window_, nullptr, x, y, side, side, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, FALSE);
}

void Picture1::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  PaintCentred(dc, paint.rcPaint, side_, side_, *surface_);
  EndPaint(window_, &paint);
}

LRESULT Picture1::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  // Notifies the parent in the form a static control uses: the control ID in the low word, the
  // code in the high word, and this window as lparam.
  const auto tell = [this](WORD code) {
    SendMessageW(GetParent(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), code), reinterpret_cast<LPARAM>(window_));
  };
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND: return 1;  // every pixel is painted
    case WM_LBUTTONUP: tell(STN_CLICKED); return 0;
    case WM_LBUTTONDBLCLK: tell(STN_DBLCLK); return 0;
    default: return DefWindowProcW(window_, message, wparam, lparam);
  }
}

#pragma once

#include <windows.h>

#include <memory>

#include "surface/raster_surface.h"

// The figure's box: the surface's device pixels on the screen, one for one, copied where
// damaged. A click and a double click are told to the parent as a static control tells them.
class Picture1 {
 public:
  static constexpr wchar_t kClass[] = L"tavelune.Picture1";
  static void Register(HINSTANCE instance);

  Picture1();
  HWND Create(HWND parent, int id);
  HWND Handle() const { return window_; }

  tavelune::RasterSurface& Surface() { return *surface_; }
  // Shows `painted` and gives back the surface shown until then.
  std::unique_ptr<tavelune::RasterSurface> Exchange(std::unique_ptr<tavelune::RasterSurface> painted);
  // The box's place in its parent, in device pixels; the figure is centred in it, on black.
  void Place(int x, int y, int side);

  // Its window procedure's.
  void Attach(HWND window) { window_ = window; }
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  void Paint();

  HWND window_ = nullptr;
  int side_ = tavelune::RasterSurface::kSize;
  std::unique_ptr<tavelune::RasterSurface> surface_;
};

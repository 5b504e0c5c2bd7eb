#pragma once

#include <windows.h>

// A window procedure that passes each message to the object the window was made for
// (CreateWindowEx's last argument), kept in the window's user data from its first message
// on: `T` has `void Attach(HWND)` and `LRESULT Handle(UINT, WPARAM, LPARAM)`. Once the object
// clears the user data, the window is left to Windows.
template <typename T>
LRESULT CALLBACK ObjectProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* object = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    object->Attach(window);
  }
  auto* object = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return object ? object->Handle(message, wparam, lparam) : DefWindowProcW(window, message, wparam, lparam);
}

/*
 * Gives a Windows-subsystem program somewhere to print: any standard handle that leads nowhere is
 * reopened on the parent's console, and with no console, complaints go to a message box.
 */
#include "windows/console.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "app/options.h"
#include "keeping/windows_text.h"

namespace {

bool Usable(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void ShowComplaint(const std::string& what) {
  MessageBoxW(nullptr, Wide(what).c_str(), L"tavelune", MB_OK | MB_ICONWARNING);
}

}  // namespace

void UseParentConsole() {
  const bool out = Usable(STD_OUTPUT_HANDLE), err = Usable(STD_ERROR_HANDLE);
  // Both handles already lead to a pipe, file or console, so neither is redirected.
  if (out && err) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!out) (void)std::freopen("CONOUT$", "w", stdout);
    if (!err) (void)std::freopen("CONOUT$", "w", stderr);
  } else if (!err) {
    SetComplaintSink(ShowComplaint);
  }
}

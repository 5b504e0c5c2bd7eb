// What the Windows tests need from inside Windows (Wine), where the X tools see nothing:
//   saver_probe preview SCR       a host window of 152 x 112 client pixels, as the Screen Saver
//                                 settings have, and SCR /p HWND in it: the saver's window is
//                                 the host's child, visible, of its size; it ends with the host
//   saver_probe configure SCR WATCH PAUSE CODE  SCR /c, its fields filled as given (CODE 1 or 0
//                                 for its box) and OK pressed; the saver ends
//   saver_probe version FILE      the version resource, as Windows reads it: one "NAME=VALUE" a line
// Exits 0 where all holds, else 1 with why on standard error.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kPatience = 30000;  // milliseconds for the saver to start or to end

int Fail(const char* why) {
  std::fprintf(stderr, "saver_probe: %s\n", why);
  return 1;
}

// Runs the message loop while waiting for `found` to say yes.
template <typename Found>
bool Await(Found found) {
  for (DWORD waited = 0; waited < kPatience; waited += 50) {
    if (found()) return true;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(50);
  }
  return false;
}

bool Start(const std::wstring& command_line, PROCESS_INFORMATION& process) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring line = command_line;
  return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
}

bool EndedWell(const PROCESS_INFORMATION& process) {
  DWORD status = 1;
  const bool ended = WaitForSingleObject(process.hProcess, kPatience) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return ended && status == 0;
}

int Preview(const wchar_t* saver) {
  WNDCLASSW host_class{};
  host_class.lpfnWndProc = DefWindowProcW;
  host_class.hInstance = GetModuleHandleW(nullptr);
  host_class.lpszClassName = L"saver_probe.Host";
  RegisterClassW(&host_class);
  RECT frame{0, 0, 152, 112};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND host = CreateWindowW(L"saver_probe.Host", L"preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
  PROCESS_INFORMATION process{};
  if (!host || !Start(L"\"" + std::wstring(saver) + L"\" /p " + std::to_wstring(reinterpret_cast<std::uintptr_t>(host)),
                      process)) {
    return Fail("the host or the saver could not be started");
  }
  HWND child = nullptr;
  // Found while it is being made, it is not yet shown.
  if (!Await([&] {
        child = FindWindowExW(host, nullptr, L"tavelune.Screensaver", nullptr);
        return child && IsWindowVisible(child);
      })) {
    return Fail(child ? "the saver's window in the host stays hidden" : "no saver window in the host");
  }
  RECT inside, host_inside;
  GetClientRect(child, &inside);
  GetClientRect(host, &host_inside);
  std::printf("preview: a visible child of %ld x %ld in a host of %ld x %ld\n", inside.right, inside.bottom,
              host_inside.right, host_inside.bottom);
  if (inside.right != host_inside.right || inside.bottom != host_inside.bottom) return Fail("the preview is not fitted");
  DestroyWindow(host);
  return EndedWell(process) ? 0 : Fail("the saver did not end well with its host");
}

int Configure(const wchar_t* saver, const wchar_t* watch, const wchar_t* pause, const wchar_t* code) {
  PROCESS_INFORMATION process{};
  if (!Start(L"\"" + std::wstring(saver) + L"\" /c", process)) return Fail("the saver could not be started");
  HWND dialog = nullptr;
  if (!Await([&] { return (dialog = FindWindowW(nullptr, L"tavelune Screensaver Settings")) != nullptr; })) {
    return Fail("no settings dialog");
  }
  SetDlgItemTextW(dialog, 101, watch);
  SetDlgItemTextW(dialog, 102, pause);
  SendDlgItemMessageW(dialog, 103, BM_SETCHECK, std::wcscmp(code, L"1") == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return EndedWell(process) ? 0 : Fail("the settings dialog did not end well");
}

int Version(const wchar_t* file) {
  const DWORD size = GetFileVersionInfoSizeW(file, nullptr);
  std::string data(size, '\0');
  if (size == 0 || !GetFileVersionInfoW(file, 0, size, data.data())) return Fail("no version resource");
  for (const wchar_t* name : {L"ProductName", L"InternalName", L"FileVersion", L"ProductVersion"}) {
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + std::wstring(name);
    if (!VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) continue;
    std::printf("%ls=%ls\n", name, value);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"preview" && argc == 3) return Preview(argv[2]);
  if (command == L"configure" && argc == 6) return Configure(argv[2], argv[3], argv[4], argv[5]);
  if (command == L"version" && argc == 3) return Version(argv[2]);
  return Fail("usage: preview SCR | configure SCR WATCH PAUSE CODE | version FILE");
}

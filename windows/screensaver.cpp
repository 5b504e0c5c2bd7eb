/*
 * Runs the program as a Windows screensaver. ReadSaverArguments turns the command line into a
 * SaverRequest. RunScreensaver then does one of three things: it opens the settings dialog, makes
 * one child SaverScreen in the preview host's client area, or makes one topmost popup SaverScreen
 * per monitor, with a single message loop for all of them. Each SaverScreen owns a FigurePlayer
 * and a surface sized to its window. The player's answers decide when the window is invalidated
 * and when its one timer fires next. Input on a full-screen screen posts WM_QUIT, which ends the
 * loop, and the screens are destroyed when RunScreensaver returns.
 */
#include "windows/screensaver.h"

#include <windowsx.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <new>

#include "app/exit_status.h"
#include "app/options.h"
#include "figure/code_fault_message.h"
#include "figure/figure_of_the_day.h"
#include "figure/figure_picture.h"
#include "figure/figure_player.h"
#include "keeping/windows_text.h"
#include "runtime/runtime.h"
#include "runtime/worker_pool.h"
#include "windows/saver_settings_dialog.h"
#include "windows/settings.h"
#include "windows/show_clock.h"
#include "windows/surface_painting.h"
#include "windows/window_procedure.h"

using tavelune::FigurePlayer;
using tavelune::RasterSurface;

namespace {

constexpr wchar_t kClass[] = L"tavelune.Screensaver";
constexpr UINT_PTR kFrameTimer = 1;
// A mouse that moves this far, in device pixels, ends the screensaver; less is a table's
// tremor, or the pointer settling.
constexpr int kMouseSlack = 4;
// A screensaver goes on for ever: a pause of 0 is the shortest there is.
constexpr double kShortestPause = 0.001;

std::string Lower(std::string text) {
  // Each char is cast to unsigned char before tolower, because a negative char would be out of
  // tolower's range.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::optional<HWND> WindowNumbered(const std::string& text) {
  unsigned long long n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Rejects an empty string, a non-digit, trailing characters and overflow; "1234x" and "0" both
  // give nothing, the latter because a zero handle names no window.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(n));
}

// One screen's figures: figure after figure unfolding, each at the screen's device pixels.
class SaverScreen {
 public:
  // Every screen's player is built on the process-wide runtime and workers.
  SaverScreen(const Settings::Saver& choices, bool preview, std::optional<tavelune::CodedFigure> first)
      : choices_(choices), preview_(preview), first_(std::move(first)), player_(tavelune::ProcessRuntime(), tavelune::ProcessWorkers()) {}
  ~SaverScreen() {
    if (!window_) return;
    // Once the user data is cleared, ObjectProcedure sends this window's last messages to
    // DefWindowProcW, so Handle, and its PostQuitMessage on WM_DESTROY, never runs on an object
    // being destroyed.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);  // nothing of it is called once it is gone
    DestroyWindow(window_);
  }
  SaverScreen(const SaverScreen&) = delete;
  SaverScreen& operator=(const SaverScreen&) = delete;
  HWND Window() const { return window_; }

  HWND Create(HINSTANCE instance, const RECT& area, HWND parent) {
    // A preview is a child filling its host. A full-screen saver is a topmost popup covering one
    // monitor's rectangle.
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    const DWORD extended = parent ? 0 : WS_EX_TOPMOST;
    return CreateWindowExW(extended, kClass, L"tavelune", style, area.left, area.top, area.right - area.left,
                           area.bottom - area.top, parent, nullptr, instance, this);
  }

  // Its window procedure's.
  void Attach(HWND window) { window_ = window; }
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      // Returning -1 makes CreateWindowExW fail and return null, which RunScreensaver turns into
      // kExitFailed.
      case WM_CREATE: return Begin() ? 0 : -1;
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_TIMER:
        // The timer is killed and then set again by Schedule, so it acts as a one-shot timer timed
        // by each frame's answer.
        KillTimer(window_, kFrameTimer);
        Schedule(player_.Frame(*surface_, SteadySeconds()));
        return 0;
      case WM_SETCURSOR:
        // Full screen hides the cursor. A preview breaks out to DefWindowProcW so the host's
        // cursor stays.
        if (!preview_) SetCursor(nullptr);
        else break;
        return TRUE;
      case WM_MOUSEMOVE: {
        const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // The first move only sets the reference point. From (100,100), a move to (104,100) keeps
        // the show and a move to (105,100) ends it.
        if (!pointer_) pointer_ = at;
        else if (std::abs(at.x - pointer_->x) > kMouseSlack || std::abs(at.y - pointer_->y) > kMouseSlack) End();
        return 0;
      }
      case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
        End();
        return 0;
      case WM_ACTIVATEAPP:
        // wparam is false when another application is being activated, which ends a full-screen
        // show.
        if (!wparam) End();
        return 0;
      case WM_DESTROY:
        KillTimer(window_, kFrameTimer);
        // In a preview, End does nothing, so the quit comes from here when the host, and with it
        // this child, is destroyed.
        PostQuitMessage(kExitOk);
        return 0;
      default: break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
  }

 private:
  bool Begin() {
    RECT client;
    GetClientRect(window_, &client);
    // At least 1, so a client area of zero size still gives a surface size.
    width_ = std::max<int>(1, client.right);
    height_ = std::max<int>(1, client.bottom);
    try {
      // The surface is scaled for the shorter side. A failed allocation fails WM_CREATE instead of
      // escaping the window procedure.
      surface_ = tavelune::FigureSurface(RasterSurface::ScaleToFit(std::min(width_, height_)));
    } catch (const std::bad_alloc&) {
      return false;
    }
    const double now = SteadySeconds();
    (void)player_.Watch(choices_.watch_seconds, *surface_, now);
    // A stored pause of 0 becomes 0.001 seconds.
    player_.Slideshow(std::max(choices_.pause_seconds, kShortestPause), now);
    Schedule(player_.ShowOrNew(first_, *surface_, now));
    return true;
  }

  void Schedule(const FigurePlayer::Answer& answer) {
    if (answer.painted) InvalidateRect(window_, nullptr, FALSE);
    // NextCall is a time on the SteadySeconds clock, so subtracting now gives the delay. An
    // infinite delay stops the timer.
    SetDueTimer(window_, kFrameTimer, player_.NextCall() - SteadySeconds());
  }

  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    PaintCentred(dc, paint.rcPaint, width_, height_, *surface_);
    if (choices_.show_code && player_.Figure()) {
      const std::wstring code = Wide(player_.Figure()->Code());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(128, 128, 128));
      // The code is drawn 8 pixels in from the bottom-right corner. DT_BOTTOM takes effect only
      // together with DT_SINGLELINE.
      RECT corner{0, 0, width_ - 8, height_ - 8};
      DrawTextW(dc, code.c_str(), int(code.size()), &corner, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    }
    EndPaint(window_, &paint);
  }

  // Shown full screen, any input ends every screen's saver; a preview ends with its host.
  void End() {
    // Every screen shares this thread's message loop, so one quit ends all of them.
    if (!preview_) PostQuitMessage(kExitOk);
  }

  Settings::Saver choices_;
  bool preview_;
  std::optional<tavelune::CodedFigure> first_;
  HWND window_ = nullptr;
  int width_ = 1, height_ = 1;
  std::optional<POINT> pointer_;  // where the pointer was first seen
  FigurePlayer player_;
  std::unique_ptr<RasterSurface> surface_;
};

void RegisterSaverClass(HINSTANCE instance) {
  WNDCLASSEXW saver{};
  saver.cbSize = sizeof saver;
  saver.lpfnWndProc = ObjectProcedure<SaverScreen>;
  saver.hInstance = instance;
  saver.lpszClassName = kClass;
  RegisterClassExW(&saver);
}

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT area, LPARAM monitors) {
  // Each monitor's rectangle is in virtual-screen coordinates. Returning TRUE continues the
  // enumeration.
  reinterpret_cast<std::vector<RECT>*>(monitors)->push_back(*area);
  return TRUE;
}

int Loop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // After WM_QUIT, wParam holds the code given to PostQuitMessage.
  return int(message.wParam);
}

// /s and what may follow it: nothing, or --figure CODE.
std::optional<SaverRequest> FirstFigure(const std::vector<std::string>& arguments, SaverRequest request) {
  // Only the program path and /s: there is no first figure.
  if (arguments.size() == 2) return request;
  // A single-dash -figure is taken as --figure.
  const std::string option = arguments[2] == "-figure" ? "--figure" : arguments[2];
  if (option != "--figure" || arguments.size() != 4) {
    Complain("/s takes --figure CODE, and nothing else, after it");
    return std::nullopt;
  }
  tavelune::CodeFault fault = tavelune::CodeFault::kNone;
  request.first = tavelune::FigureNamed(arguments[3], &fault);
  // The quoted code is placed in the message that describes the fault FigureNamed reported.
  if (!request.first) Complain(tavelune::CodeFaultMessage(fault, '"' + arguments[3] + '"'));
  return request.first ? std::optional(request) : std::nullopt;
}

}  // namespace

std::optional<SaverRequest> ReadSaverArguments(const std::vector<std::string>& arguments) {
  SaverRequest request;
  // With no arguments, the request stays kConfigure with no owner, so the settings dialog opens.
  if (arguments.size() < 2) return request;
  const std::string first = Lower(arguments[1]);
  const std::string kind = first.substr(0, 2);
  // The number follows a colon or comes as the next argument. "/P:5678" gives "5678", and "/p
  // 5678" takes arguments[2]. "/p:" alone also falls back to the next argument.
  std::string window = first.size() > 3 && first[2] == ':' ? first.substr(3) : arguments.size() > 2 ? arguments[2] : "";
  // After the two-character switch, only the end or a colon may follow, so "/sx" is rejected.
  const bool known = (kind == "/s" || kind == "-s" || kind == "/p" || kind == "-p" || kind == "/c" || kind == "-c") &&
                     (first.size() == 2 || first[2] == ':');
  if (!known) {
    Complain("a screensaver takes /s, /p HWND or /c, not \"" + arguments[1] + '"');
    return std::nullopt;
  }
  if (kind[1] == 's') {
    request.kind = SaverRequest::kShow;
    return FirstFigure(arguments, request);
  } else if (kind[1] == 'p') {
    const std::optional<HWND> host = WindowNumbered(window);
    if (!host || !IsWindow(*host)) {
      Complain("/p takes the number of the window to preview in, not \"" + window + '"');
      return std::nullopt;
    }
    request.kind = SaverRequest::kPreview;
    request.window = *host;
  } else if (const std::optional<HWND> owner = WindowNumbered(window)) {
    request.window = *owner;
  }
  return request;
}

int RunScreensaver(HINSTANCE instance, const SaverRequest& request) {
  const Settings::Saver choices = Settings::SaverChoices();
  // Configure returns before the window class is registered.
  if (request.kind == SaverRequest::kConfigure) return ConfigureSaver(instance, request.window) ? kExitOk : kExitFailed;
  RegisterSaverClass(instance);
  std::vector<std::unique_ptr<SaverScreen>> screens;
  if (request.kind == SaverRequest::kPreview) {
    RECT host;
    GetClientRect(request.window, &host);
    screens.push_back(std::make_unique<SaverScreen>(choices, true, std::nullopt));
    if (!screens.back()->Create(instance, host, request.window)) return kExitFailed;
    // This loop ends when the child's WM_DESTROY posts the quit.
    return Loop();
  }
  std::vector<RECT> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  for (const RECT& monitor : monitors) {
    // Every monitor starts from the same requested first figure.
    screens.push_back(std::make_unique<SaverScreen>(choices, false, request.first));
    // Returning here destroys the screens made so far; their destructors clear the user data, so
    // no quit is posted.
    if (!screens.back()->Create(instance, monitor, nullptr)) return kExitFailed;
  }
  // The keys come here, wherever the focus was: any of them ends the show.
  if (HWND first = screens.empty() ? nullptr : screens.front()->Window()) {
    SetForegroundWindow(first);
    SetFocus(first);
  }
  return Loop();
}

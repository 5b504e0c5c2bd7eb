/*
 * Runs the main window. Open creates it with its picture and button, then starts a
 * BackgroundPlayer that paints figures off this thread and sends its results back as kRunPosted
 * messages. Layout turns design units into device pixels through the DPI and fit_, and it is
 * redone on resize, DPI change and full-screen toggle; a changed surface scale asks the player to
 * paint again. Accelerators, the context menu, the button and clicks on the picture all reach
 * Command. Each answer from the player is reported in a message box when needed and re-arms the
 * due timer, whose expiry calls player_->Due().
 */
#include "windows/form1.h"

#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <string>

#include "figure/code_fault_message.h"
#include "figure/figure_of_the_day.h"
#include "figure/figure_picture.h"
#include "figure/form_design.h"
#include "figure/show_pace.h"
#include "image/print_png.h"
#include "windows/about.h"
#include "windows/clipboard.h"
#include "windows/settings.h"
#include "windows/show_clock.h"
#include "windows/window_procedure.h"
#include "keeping/windows_text.h"

using tavelune::BackgroundPlayer;
using tavelune::CodedFigure;
using tavelune::FigurePlayer;
using tavelune::RasterSurface;

namespace {

constexpr wchar_t kClass[] = L"tavelune.Form1";
constexpr int kPictureId = 1;
constexpr UINT kRunPosted = WM_APP + 1;  // lparam: a std::function<void()> to run and delete
constexpr UINT_PTR kDueTimer = 1;

// The monitor the window is on: its whole area, and the part not taken by task bars.
MONITORINFO MonitorOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // MONITOR_DEFAULTTONEAREST gives a monitor even for a window that lies off every screen, so the
  // info is always filled in.
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor;
}

}  // namespace

// Picture1's class is registered here as well, so this must run before Open creates either window.
void Form1::Register(HINSTANCE instance) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = ObjectProcedure<Form1>;
  form.hInstance = instance;
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.lpszClassName = kClass;
  RegisterClassExW(&form);
  Picture1::Register(instance);
}

// The slideshow pause starts from the saved setting, so a pause chosen in an earlier run is kept.
Form1::Form1(HINSTANCE instance) : instance_(instance), pause_(Settings::SlideshowPause()) {}

Form1::~Form1() {
  player_.reset();  // waits for a figure being painted, before its surfaces go
  if (keys_) DestroyAcceleratorTable(keys_);
  if (font_) DeleteObject(font_);
}

bool Form1::Open(const Start& start, int show) {
  // this goes in as the creation parameter, for the class's window procedure
  // ObjectProcedure<Form1>.
  window_ = CreateWindowExW(0, kClass, L"Form1", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, this);
  if (!window_) return false;
  // The DPI must be known before FitToMonitor and Device, since both scale by it.
  dpi_ = GetDpiForWindow(window_);
  FitToMonitor();
  // The opening size is turned from design units into device pixels and then grown by the frame,
  // so that the client area, not the outer window, gets the designed size; at 144 DPI with fit_ 1,
  // a design width of 400 becomes 600 pixels.
  RECT frame{0, 0, Device(tavelune::kOpeningClientWidth), Device(tavelune::kOpeningClientHeight)};
  AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  picture_.Create(window_, kPictureId);
  button_ = CreateWindowExW(0, L"BUTTON", L"new", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCommandNew)), instance_, nullptr);
  SetFont();
  keys_ = CreateFormKeys();
  // The player is made after the picture, whose surface its Host reaches, and before LayOut, whose
  // scale request is skipped while player_ is null.
  player_ = std::make_unique<BackgroundPlayer>(tavelune::ProcessRuntime(), tavelune::ProcessWorkers(), Host());
  LayOut();
  if (start.full_screen) SetFullScreen(true);
  // In full screen the popup style is already set, and the caller's show state, such as minimised,
  // is ignored.
  ShowWindow(window_, full_screen_ ? SW_SHOW : show);
  // With the focus on the button, Space and Enter press it; in full screen SetFullScreen has given
  // the focus to the window instead.
  if (!full_screen_) SetFocus(button_);

  // A watch time given at start wins over the saved one; zero or less means no watching.
  const double watch = start.watch.value_or(Settings::WatchSeconds());
  if (watch > 0) {
    player_->PlayHere([watch](FigurePlayer& p, RasterSurface& s, double now) { return p.Watch(watch, s, now); });
  }
  // Watch and slideshow are handed to the player before the first figure is asked for.
  if (start.slideshow) player_->Tell([seconds = *start.slideshow](FigurePlayer& p, double now) { p.Slideshow(seconds, now); });
  player_->Play([first = start.figure](FigurePlayer& p, RasterSurface& s, double now) { return p.ShowOrNew(first, s, now); });
  return true;
}

bool Form1::TranslateKeys(MSG& message) {
  // Returns false while there is no window, and the message is then dispatched as usual.
  return window_ && TranslateAcceleratorW(window_, keys_, &message) != 0;
}

// The painter's thread posts what is to be done on this one; a window gone takes it along.
BackgroundPlayer::Host Form1::Host() {
  return {
      [this](std::function<void()> done) {
        // A posted message carries only an LPARAM, so the function is moved to the heap; the
        // kRunPosted case in Handle takes it and deletes it. When the post fails, for instance
        // because the window is gone, it is deleted here and never runs.
        auto* posted = new std::function<void()>(std::move(done));
        if (!PostMessageW(window_, kRunPosted, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
      },
      [] { return SteadySeconds(); },
      [this]() -> RasterSurface& { return picture_.Surface(); },
      [this](std::unique_ptr<RasterSurface> painted) { return picture_.Exchange(std::move(painted)); },
      [this](const FigurePlayer::Answer& answer, BackgroundPlayer::Trouble trouble, const std::string& what) {
        Answered(answer, trouble, what);
      },
  };
}

void Form1::Answered(const FigurePlayer::Answer& answer, BackgroundPlayer::Trouble trouble, const std::string& what) {
  if (trouble == BackgroundPlayer::Trouble::kNoMemoryAtThisDensity) {
    Tell(L"There is not enough memory for the figure at this screen's pixel density.", MB_ICONWARNING);
  } else if (trouble == BackgroundPlayer::Trouble::kUnexpected) {
    Tell(L"Unexpected failure: " + Wide(what), MB_ICONERROR);
  }
  // A fault in the answer is reported apart from the trouble, so one answer can show two boxes.
  if (answer.fault == FigurePlayer::Fault::kNotCleared) Tell(L"The surface could not be cleared.", MB_ICONERROR);
  if (answer.fault == FigurePlayer::Fault::kNoSeed) Tell(L"The figure could not be seeded from the clock.", MB_ICONERROR);
  // The timer is re-armed after every answer from the player's next due time, which keeps timed
  // showing going.
  SetDueTimer(window_, kDueTimer, player_->SecondsToDue());
}

// Scales by both fit_ and DPI, rounding to the nearest pixel: logical 100, fit_ 0.8 and 144 DPI
// give 100 × 0.8 × 144 / 96 = 120.
int Form1::Device(int logical) const { return int(std::lround(logical * fit_ * dpi_ / USER_DEFAULT_SCREEN_DPI)); }

// The layout scaled down, margins and all, where the monitor's work area is too small for
// it at this DPI, so that the surface keeps clear of the window's edges.
void Form1::FitToMonitor() {
  const MONITORINFO monitor = MonitorOf(window_);
  RECT frame{0, 0, 0, 0};
  // An empty client rectangle grown by the frame leaves just the frame's thickness at this DPI.
  AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
  const double device = double(dpi_) / USER_DEFAULT_SCREEN_DPI;
  // The work area less the frame, turned back into logical units: a work area 1366 pixels wide
  // with a 16-pixel frame at 96 DPI gives 1350.
  fit_ = tavelune::FitOfDesign((monitor.rcWork.right - monitor.rcWork.left - (frame.right - frame.left)) / device,
                               (monitor.rcWork.bottom - monitor.rcWork.top - (frame.bottom - frame.top)) / device);
}

// As designed, in the middle of a window larger than it opens; in full screen the figure
// alone, as large as the screen allows and no larger than the largest surface.
void Form1::LayOut() {
  RECT client;
  GetClientRect(window_, &client);
  const int width = client.right, height = client.bottom;
  int side = Device(tavelune::kPictureDesign.width);
  int left, top;
  if (full_screen_) {
    // The side is the smallest of the client's width, its height and the largest surface in
    // pixels, kMaxScale × kSize, centred on both axes.
    side = std::min({width, height, int(RasterSurface::kMaxScale * RasterSurface::kSize)});
    left = (width - side) / 2;
    top = (height - side) / 2;
  } else {
    const tavelune::DesignRect& p = tavelune::kPictureDesign;
    const int design_width = Device(tavelune::kMinimumClientWidth - p.left);
    const int design_height = Device(tavelune::kMinimumClientHeight - p.top);
    // Centred, but never closer to the edge than the design's own margin: with width 1000,
    // design_width 600 and p.left 20, left is max(20, 200) = 200.
    left = std::max(Device(p.left), (width - design_width) / 2);
    top = std::max(Device(p.top), (height - design_height) / 2);
    const tavelune::DesignRect& b = tavelune::kButtonDesign;
    // The button keeps its designed offset from the picture, so the two move together.
    SetWindowPos(button_, nullptr, left + Device(b.left - p.left), top + Device(b.top - p.top), Device(b.width),
                 Device(b.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(button_, full_screen_ ? SW_HIDE : SW_SHOW);
  picture_.Place(left, top, side);
  // Asked once: a refusal is not asked again at every move.
  if (const double scale = RasterSurface::ScaleToFit(side); player_ && scale != asked_scale_) {
    asked_scale_ = scale;
    player_->PaintAgainAt(scale);
  }
  // The whole client is invalidated so the background around the moved picture gets repainted;
  // PaintBackground fills it.
  InvalidateRect(window_, nullptr, TRUE);
}

// The system's font for messages, at the window's DPI, on the button.
void Form1::SetFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi_);
  // The old font is deleted only when a new one replaces it, so changing DPI does not leak fonts.
  if (font_) DeleteObject(font_);
  font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

void Form1::DpiChanged(UINT dpi, const RECT& suggested) {
  // The DPI is set first because FitToMonitor, SetFont and the layout all read it.
  dpi_ = dpi;
  FitToMonitor();
  SetFont();
  // Moving to Windows' suggested rectangle may send WM_SIZE; LayOut is still called after it,
  // since the size can stay the same while the DPI changes.
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

void Form1::SetFullScreen(bool on) {
  if (on == full_screen_) return;
  full_screen_ = on;
  if (on) {
    // length must be set before GetWindowPlacement fills normal_; the saved placement restores
    // position, size and maximised state on leaving full screen.
    normal_.length = sizeof normal_;
    GetWindowPlacement(window_, &normal_);
    const RECT screen = MonitorOf(window_).rcMonitor;
    SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    // The popup style has no frame; SWP_FRAMECHANGED makes the new style take effect, and the
    // window covers the whole monitor, task bar included.
    SetWindowPos(window_, HWND_TOP, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                 SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    SetWindowPlacement(window_, &normal_);
    // After the placement is restored, SWP_FRAMECHANGED brings back the frame without moving or
    // resizing again.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  LayOut();
  SetFocus(on ? window_ : button_);  // Space and Enter reach the window in full screen
}

void Form1::PaintBackground() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  // Black around the figure in full screen, the system's face colour otherwise.
  FillRect(dc, &paint.rcPaint, full_screen_ ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) : GetSysColorBrush(COLOR_BTNFACE));
  EndPaint(window_, &paint);
}

void Form1::Command(WORD id) {
  switch (id) {
    // Each case returns, so only unknown ids go on to the pause range check.
    case kCommandNew: return player_->Play(&FigurePlayer::New);
    case kCommandBack: return player_->Play(&FigurePlayer::Back);
    case kCommandForward: return player_->Play(&FigurePlayer::Forward);
    case kCommandFigureOfTheDay: {
      const CodedFigure today = tavelune::FigureOfToday();
      return player_->Play([today](FigurePlayer& p, RasterSurface& s, double now) { return p.Show(today, s, now); });
    }
    case kCommandWatch: return ToggleWatch();
    case kCommandSlideshow: return ToggleSlideshow();
    case kCommandFullScreen: return SetFullScreen(!full_screen_);
    case kCommandLeaveFullScreen: return SetFullScreen(false);
    case kCommandCopy: return Copy();
    case kCommandCopyCode: return CopyCode();
    case kCommandPasteCode: return PasteCode();
    case kCommandSaveAs: return SaveAs();
    case kCommandAbout: return About();
    // WM_DESTROY then posts the quit message that ends the loop.
    case kCommandQuit: DestroyWindow(window_); return;
    default: break;
  }
  // Pause items are numbered kCommandPause plus an index: id 202 picks kSlideshowPauses[2], 30
  // seconds.
  if (id >= kCommandPause && id < kCommandPause + std::size(kSlideshowPauses)) ChoosePause(id);
}

void Form1::ContextMenu(POINT at) {
  // The player's shown state is read once, for every check mark and greyed item below.
  const FigurePlayer::Shown& shown = player_->Shown();
  const HMENU menu = CreatePopupMenu();
  const HMENU pauses = CreatePopupMenu();
  for (std::size_t i = 0; i < std::size(kSlideshowPauses); ++i) {
    const UINT checked = kSlideshowPauses[i] == pause_ ? MF_CHECKED : MF_UNCHECKED;
    AppendMenuW(pauses, MF_STRING | checked, kCommandPause + i, (std::to_wstring(kSlideshowPauses[i]) + L" Seconds").c_str());
  }
  for (const FormCommandEntry& command : FormCommands()) {
    // A null text is a separator; an empty one, such as Leave Full Screen on Escape, is only a key
    // and gets no menu item.
    if (!command.text) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    if (!*command.text) continue;  // a key only
    std::wstring text = command.text;
    // Only the first key is shown, after a tab, in the menu's shortcut column: New Figure shows
    // Ctrl+N, not F5.
    if (command.keys[0].key) text += L"\t" + KeyName(command.keys[0]);
    bool checked = false, enabled = true;
    switch (command.id) {
      case kCommandWatch: checked = shown.watch_seconds > 0; break;
      case kCommandFullScreen: checked = full_screen_; break;
      case kCommandSlideshow: checked = shown.slideshow_seconds > 0; break;
      case kCommandBack: enabled = shown.can_go_back; break;
      case kCommandForward: enabled = shown.can_go_forward; break;
      case kCommandCopy: case kCommandCopyCode: case kCommandSaveAs: enabled = shown.figure.has_value(); break;
      default: break;
    }
    AppendMenuW(menu, MF_STRING | (checked ? MF_CHECKED : 0) | (enabled ? 0 : MF_GRAYED), command.id, text.c_str());
    if (command.id == kCommandSlideshow) {
      // The pause submenu sits right under Slideshow.
      AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(pauses), L"Slideshow Pause");
    }
  }
  // Windows gives (-1, -1) when the menu is opened from the keyboard, so it is placed at the
  // picture's top-left corner instead.
  if (at.x == -1 && at.y == -1) {  // from the keyboard: at the figure
    RECT box;
    GetWindowRect(picture_.Handle(), &box);
    at = {box.left, box.top};
  }
  // Without TPM_RETURNCMD the chosen item comes back as WM_COMMAND and reaches Command.
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
  DestroyMenu(menu);  // and its submenu with it
}

void Form1::ToggleWatch() {
  // Watching is switched off if it is on, otherwise set to ShowPace::kWatchSeconds, and saved so
  // the next start uses it.
  const double seconds = player_->Shown().watch_seconds > 0 ? 0 : tavelune::ShowPace::kWatchSeconds;
  Settings::SetWatchSeconds(seconds);
  player_->WhenIdle([this, seconds] {
    player_->PlayHere([seconds](FigurePlayer& p, RasterSurface& s, double now) { return p.Watch(seconds, s, now); });
  });
}

void Form1::ToggleSlideshow() {
  // The slideshow uses the chosen pause and is not saved; zero stops it.
  const double seconds = player_->Shown().slideshow_seconds > 0 ? 0 : pause_;
  player_->Tell([seconds](FigurePlayer& p, double now) { p.Slideshow(seconds, now); });
}

void Form1::ChoosePause(WORD id) {
  pause_ = kSlideshowPauses[id - kCommandPause];
  Settings::SetSlideshowPause(pause_);
  // A running slideshow takes the new pause at once; otherwise it is only kept for the next start.
  if (player_->Shown().slideshow_seconds > 0) {
    player_->Tell([seconds = pause_](FigurePlayer& p, double now) { p.Slideshow(seconds, now); });
  }
}

// The whole figure at the window's scale, as Save writes it, whatever part of it is unfolded.
void Form1::Copy() {
  const std::optional<CodedFigure>& figure = player_->Shown().figure;
  if (!figure) return;
  try {
    // Painted whole on this thread at the surface's scale, so what is copied does not depend on
    // how far the picture has unfolded; a lack of memory shows up as bad_alloc.
    const std::unique_ptr<RasterSurface> whole = tavelune::PaintedFigure(*figure, picture_.Surface().Scale());
    if (!CopyFigure(window_, *whole, figure->Code())) Tell(L"The figure could not be copied.", MB_ICONWARNING);
  } catch (const std::bad_alloc&) {
    Tell(L"There is not enough memory to copy the figure.", MB_ICONWARNING);
  }
}

void Form1::CopyCode() {
  const std::optional<CodedFigure>& figure = player_->Shown().figure;
  if (figure && !CopyText(window_, Wide(figure->Code()))) Tell(L"The code could not be copied.", MB_ICONWARNING);
}

void Form1::PasteCode() {
  const std::optional<std::wstring> text = PastedText(window_);
  if (!text) return Tell(L"The clipboard holds no text.", MB_ICONWARNING);
  tavelune::CodeFault fault = tavelune::CodeFault::kNone;
  const std::string typed = Narrow(*text);
  const std::optional<CodedFigure> figure = tavelune::FigureNamed(typed, &fault);
  // The message quotes the text as it was pasted.
  if (!figure) return Tell(Wide(tavelune::CodeFaultMessage(fault, '"' + typed + '"')), MB_ICONWARNING);
  player_->Play([figure = *figure](FigurePlayer& p, RasterSurface& s, double now) { return p.Show(figure, s, now); });
}

void Form1::SaveAs() {
  const std::optional<CodedFigure>& figure = player_->Shown().figure;
  if (!figure) return;
  // The array starts zeroed, and the copy leaves the last element free, so a long code is cut
  // short and the name still ends in a null.
  wchar_t path[MAX_PATH * 4] = {};
  const std::wstring name = Wide(figure->Code()) + L".png";
  name.copy(path, std::size(path) - 1);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  // The literal's own terminating null closes the filter list's double null.
  dialog.lpstrFilter = L"PNG image (*.png)\0*.png\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = DWORD(std::size(path));
  dialog.lpstrDefExt = L"png";
  // OFN_NOCHANGEDIR keeps the dialog from changing the process's current directory.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return;
  const double scale = picture_.Surface().Scale();
  // As --png --scale writes it: the same file.
  const std::string why =
      tavelune::WritePrintPng(*figure, scale, tavelune::DotsPerMetre(RasterSurface::kDotsPerInch * scale), Narrow(path));
  if (!why.empty()) Tell(L"Cannot write " + std::wstring(path) + L": " + Wide(why), MB_ICONWARNING);
}

void Form1::About() { ShowAbout(window_); }

void Form1::Tell(const std::wstring& text, UINT icon) { MessageBoxW(window_, text.c_str(), L"tavelune", MB_OK | icon); }

LRESULT Form1::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // From the picture: a double click toggles full screen, and a single click in full screen
      // asks for a new figure.
      if (LOWORD(wparam) == kPictureId) {
        if (HIWORD(wparam) == STN_DBLCLK) SetFullScreen(!full_screen_);
        else if (HIWORD(wparam) == STN_CLICKED && full_screen_) Command(kCommandNew);
        return 0;
      }
      Command(LOWORD(wparam));
      return 0;
    case WM_CONTEXTMENU:
      ContextMenu({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_TIMER:
      if (wparam == kDueTimer) {
        // The timer is killed before Due so that it fires once; Answered re-arms it.
        KillTimer(window_, kDueTimer);
        player_->Due();
      }
      return 0;
    case kRunPosted: {
      // The unique_ptr owns the function from here on, so it is deleted even if running it throws.
      std::unique_ptr<std::function<void()>> posted(reinterpret_cast<std::function<void()>*>(lparam));
      (*posted)();
      return 0;
    }
    case WM_SIZE:
      // WM_SIZE comes during Open's SetWindowPos, before the picture exists, and is skipped then.
      if (picture_.Handle()) LayOut();
      return 0;
    case WM_GETMINMAXINFO: {
      // The smallest client size in device pixels, grown by the frame; it is not applied in full
      // screen, so the popup can still cover the monitor.
      RECT least{0, 0, Device(tavelune::kMinimumClientWidth), Device(tavelune::kMinimumClientHeight)};
      AdjustWindowRectExForDpi(&least, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
      auto* sizes = reinterpret_cast<MINMAXINFO*>(lparam);
      if (!full_screen_) sizes->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
      return 0;
    }
    case WM_DPICHANGED:
      // The new DPI is in the high word, and lparam points to Windows' suggested window rectangle.
      DpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_PAINT:
      PaintBackground();
      return 0;
    // The background is painted in WM_PAINT, so erasing is skipped, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN:
      // In full screen the focus is on the window itself, so Space and Enter arrive here rather
      // than at the hidden button.
      if (full_screen_ && (wparam == VK_SPACE || wparam == VK_RETURN)) Command(kCommandNew);
      return 0;
    case WM_DESTROY:
      // No timer message is left to reach the player after the window goes.
      KillTimer(window_, kDueTimer);
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcW(window_, message, wparam, lparam);
  }
}

#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "figure/background_player.h"
#include "figure/figure_code.h"
#include "windows/form_commands.h"
#include "windows/picture1.h"

// The window: the figure in Picture1 and the button "new", laid out as designed at the
// monitor's DPI, the figure painted at device pixels off the window's thread by the engine's
// player; the context menu and keys of the Linux window, in Windows' forms.
class Form1 {
 public:
  struct Start {
    std::optional<tavelune::CodedFigure> figure;
    std::optional<double> watch, slideshow;
    bool full_screen = false;
  };

  static void Register(HINSTANCE instance);
  explicit Form1(HINSTANCE instance);
  ~Form1();
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  bool Open(const Start& start, int show);
  // Keys of the window, wherever the focus is in it.
  bool TranslateKeys(MSG& message);

  // Its window procedure's.
  void Attach(HWND window) { window_ = window; }
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  tavelune::BackgroundPlayer::Host Host();
  void Answered(const tavelune::FigurePlayer::Answer& answer, tavelune::BackgroundPlayer::Trouble trouble,
                const std::string& what);

  // Layout, in device pixels of the monitor's DPI.
  int Device(int logical) const;
  void FitToMonitor();
  void LayOut();
  void SetFont();
  void DpiChanged(UINT dpi, const RECT& suggested);
  void SetFullScreen(bool on);
  void PaintBackground();

  // What the user asks for.
  void Command(WORD id);
  void ContextMenu(POINT at);
  void ToggleWatch();
  void ToggleSlideshow();
  void ChoosePause(WORD id);
  void Copy();
  void CopyCode();
  void PasteCode();
  void SaveAs();
  void About();
  void Tell(const std::wstring& text, UINT icon = MB_ICONINFORMATION);

  HINSTANCE instance_;
  HWND window_ = nullptr;
  HWND button_ = nullptr;
  HFONT font_ = nullptr;
  HACCEL keys_ = nullptr;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  double fit_ = 1;  // the layout's size on a monitor too small for it, at most 1
  bool full_screen_ = false;
  WINDOWPLACEMENT normal_{};
  double pause_;  // the slideshow's, as chosen
  double asked_scale_ = 1;  // the surface's, last asked of the player
  Picture1 picture_;
  std::unique_ptr<tavelune::BackgroundPlayer> player_;  // last made, first gone: it waits for its painter
};

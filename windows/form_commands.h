#pragma once

#include <windows.h>

#include <span>
#include <string>

// What the window's menu and keys ask for: every command once, with its words and its keys,
// so that the context menu, the accelerators and About's list of keys agree.
enum FormCommand : WORD {
  kCommandNew = 100,
  kCommandCopy,
  kCommandCopyCode,
  kCommandPasteCode,
  kCommandSaveAs,
  kCommandFigureOfTheDay,
  kCommandWatch,
  kCommandFullScreen,
  kCommandSlideshow,
  kCommandBack,
  kCommandForward,
  kCommandAbout,
  kCommandQuit,
  kCommandLeaveFullScreen,  // a key only
  kCommandPause = 200,      // + the index of a pause in kSlideshowPauses
};

inline constexpr int kSlideshowPauses[] = {5, 10, 30, 60};

struct FormKey {
  BYTE modifiers;  // FCONTROL, FSHIFT, FALT
  WORD key;        // a virtual key
};

struct FormCommandEntry {
  FormCommand id;
  const wchar_t* text;  // empty: a separator
  FormKey keys[2];
};

// In the order of the context menu; a command without words is a key only.
std::span<const FormCommandEntry> FormCommands();

// The accelerator table of every key above.
HACCEL CreateFormKeys();

// "Ctrl+Shift+C", as Windows names keys.
std::wstring KeyName(const FormKey& key);

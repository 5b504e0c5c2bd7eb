/*
 * One table lists each command with its menu words and up to two keys. FormCommands hands it to
 * the context menu in order, CreateFormKeys turns its keys into an accelerator table, and KeyName
 * writes the names the menu shows.
 */
#include "windows/form_commands.h"

#include <string>
#include <vector>

namespace {

// These are the accelerator flags themselves, so a key's modifiers go into ACCEL's fVirt
// unchanged.
constexpr BYTE kCtrl = FCONTROL, kShift = FSHIFT, kAlt = FALT;

constexpr FormCommandEntry kCommands[] = {
    {kCommandCopy, L"Copy", {{kCtrl, 'C'}}},
    {kCommandCopyCode, L"Copy Code", {{kCtrl | kShift, 'C'}}},
    {kCommandPasteCode, L"Paste Code", {{kCtrl, 'V'}}},
    {kCommandSaveAs, L"Save As\u2026", {{kCtrl, 'S'}}},
    {kCommandFigureOfTheDay, L"Figure of the Day", {}},
    {kCommandNew, nullptr, {}},
    {kCommandNew, L"New Figure", {{kCtrl, 'N'}, {0, VK_F5}}},
    {kCommandWatch, L"Watch It Paint", {{0, 'W'}}},
    {kCommandFullScreen, L"Full Screen", {{0, VK_F11}}},
    {kCommandSlideshow, L"Slideshow", {}},
    {kCommandBack, nullptr, {}},
    {kCommandBack, L"Previous Figure", {{kAlt, VK_LEFT}}},
    {kCommandForward, L"Next Figure", {{kAlt, VK_RIGHT}}},
    {kCommandAbout, nullptr, {}},
    {kCommandAbout, L"About tavelune", {{0, VK_F1}}},
    {kCommandQuit, L"Quit", {{kCtrl, 'Q'}}},
    {kCommandLeaveFullScreen, L"", {{0, VK_ESCAPE}}},
};

}  // namespace

std::span<const FormCommandEntry> FormCommands() { return kCommands; }

HACCEL CreateFormKeys() {
  std::vector<ACCEL> keys;
  for (const FormCommandEntry& command : kCommands) {
    for (const FormKey& key : command.keys) {
      // FVIRTKEY makes key a virtual-key code; an unused second slot has key 0 and is skipped.
      if (key.key != 0) keys.push_back({BYTE(FVIRTKEY | key.modifiers), key.key, command.id});
    }
  }
  return CreateAcceleratorTableW(keys.data(), int(keys.size()));
}

std::wstring KeyName(const FormKey& key) {
  std::wstring name;
  if (key.modifiers & FCONTROL) name += L"Ctrl+";
  if (key.modifiers & FSHIFT) name += L"Shift+";
  if (key.modifiers & FALT) name += L"Alt+";
  switch (key.key) {
    case VK_LEFT: return name + L"Left";
    case VK_RIGHT: return name + L"Right";
    case VK_ESCAPE: return name + L"Esc";
    default: break;
  }
  // The function keys are numbered from VK_F1: VK_F11 gives F11.
  if (key.key >= VK_F1 && key.key <= VK_F24) return name + L"F" + std::to_wstring(key.key - VK_F1 + 1);
  // Letter keys' virtual codes are the capital letters themselves, so 'C' prints as C.
  return name + wchar_t(key.key);
}

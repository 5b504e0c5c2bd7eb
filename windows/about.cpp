/*
 * Builds the About text from the program's version and the key table of FormCommands, skipping
 * commands that have no text or no first key, and shows it in a message box over owner.
 */
#include "windows/about.h"

#include <string>

#include "windows/form_commands.h"

void ShowAbout(HWND owner) {
  std::wstring text = L"tavelune " TAVELUNE_VERSION_WIDE L"\nPaints abstract figures.\n\nKeys:\n";
  for (const FormCommandEntry& command : FormCommands()) {
    if (!command.text || !command.keys[0].key) continue;
    std::wstring keys;
    for (const FormKey& key : command.keys) {
      if (key.key) keys += (keys.empty() ? L"" : L" or ") + KeyName(key);
    }
    // A command with empty text is the one that leaves full screen.
    text += (*command.text ? std::wstring(command.text) : std::wstring(L"Leave full screen")) + L":  " + keys + L"\n";
  }
  text += L"Full Screen:  a double click on the figure\nIn full screen, a new figure:  Space, Enter or a click\n";
  MessageBoxW(owner, text.c_str(), L"About tavelune", MB_OK | MB_ICONINFORMATION);
}

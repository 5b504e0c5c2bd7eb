#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "windows/form_commands.h"
#include "windows/screensaver.h"
#include "windows/settings.h"

namespace {

// As Windows starts a screensaver, whatever the case and the separator.
TEST(ScreensaverArguments, AreReadAsWindowsGivesThem) {
  HWND desktop = GetDesktopWindow();
  const std::string desktop_number = std::to_string(reinterpret_cast<std::uintptr_t>(desktop));
  struct Case {
    std::vector<std::string> arguments;
    bool taken;
    SaverRequest::Kind kind = SaverRequest::kConfigure;
    HWND window = nullptr;
  };
  const Case cases[] = {
      {{}, true, SaverRequest::kConfigure},
      {{"/s"}, true, SaverRequest::kShow},
      {{"/S"}, true, SaverRequest::kShow},
      {{"-s"}, true, SaverRequest::kShow},
      {{"/s", "--figure", "3XS0KHSY9M17BF6T10"}, true, SaverRequest::kShow},
      {{"/s", "--figure", "3XS0KHSY9M17BF6T11"}, false},
      {{"/s", "stray"}, false},
      {{"/p", desktop_number}, true, SaverRequest::kPreview, desktop},
      {{"/P:" + desktop_number}, true, SaverRequest::kPreview, desktop},
      {{"/p"}, false},
      {{"/p", "0"}, false},
      {{"/p", "12x"}, false},
      {{"/c"}, true, SaverRequest::kConfigure},
      {{"/c:" + desktop_number}, true, SaverRequest::kConfigure, desktop},
      {{"/x"}, false},
      {{"/save"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"tavelune.scr"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    testing::internal::CaptureStderr();
    const std::optional<SaverRequest> request = ReadSaverArguments(arguments);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
    ASSERT_EQ(request.has_value(), c.taken) << shown;
    EXPECT_EQ(said.empty(), c.taken) << shown << ": " << said;
    if (!request) continue;
    EXPECT_EQ(request->kind, c.kind) << shown;
    EXPECT_EQ(request->window, c.window) << shown;
    EXPECT_EQ(request->first.has_value(), c.arguments.size() == 3) << shown;
  }
}

// One key, one command: the accelerators, the menu and About show the same keys.
TEST(FormCommands, EachKeyHasOneCommandAndIsNamedAsWindowsNamesIt) {
  std::set<std::pair<BYTE, WORD>> keys;
  for (const FormCommandEntry& command : FormCommands()) {
    for (const FormKey& key : command.keys) {
      if (key.key) {
        EXPECT_TRUE(keys.insert({key.modifiers, key.key}).second) << KeyName(key) << " twice";
      }
    }
  }
  EXPECT_EQ(KeyName({FCONTROL | FSHIFT, 'C'}), L"Ctrl+Shift+C");
  EXPECT_EQ(KeyName({FALT, VK_LEFT}), L"Alt+Left");
  EXPECT_EQ(KeyName({0, VK_F11}), L"F11");
  HACCEL table = CreateFormKeys();
  EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), int(keys.size()));
  DestroyAcceleratorTable(table);
}

// What is kept is read back; what no one could have chosen reads as the default.
TEST(Settings, KeepTheChoicesAndReadNothingOutOfRange) {
  Settings::SetWatchSeconds(7.5);
  EXPECT_EQ(Settings::WatchSeconds(), 7.5);
  Settings::SetWatchSeconds(0);
  EXPECT_EQ(Settings::WatchSeconds(), 0);
  Settings::SetWatchSeconds(601);
  EXPECT_EQ(Settings::WatchSeconds(), 0) << "beyond the longest watch";
  Settings::SetSlideshowPause(30);
  EXPECT_EQ(Settings::SlideshowPause(), 30);
  Settings::SetSlideshowPause(0.5);
  EXPECT_EQ(Settings::SlideshowPause(), 10) << "shorter than the shortest pause";
  ASSERT_TRUE(Settings::SetSaverChoices({0.5, 0, true}));
  const Settings::Saver saver = Settings::SaverChoices();
  EXPECT_EQ(saver.watch_seconds, 0.5);
  EXPECT_EQ(saver.pause_seconds, 0);
  EXPECT_TRUE(saver.show_code);
}

}  // namespace

/*
 * GoogleTest checks of the Windows front end: how screensaver arguments are read, that the command
 * table gives each key once and names it as Windows does, that settings reject values out of
 * range, and where PaintCentred puts a figure on a GDI bitmap.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "figure/figure_of_the_day.h"
#include "figure/figure_picture.h"
#include "windows/form_commands.h"
#include "windows/screensaver.h"
#include "windows/settings.h"
#include "windows/surface_painting.h"

namespace {

// As Windows starts a screensaver, whatever the case and the separator.
TEST(ScreensaverArguments, AreReadAsWindowsGivesThem) {
  // The desktop window surely exists, so its handle stands for the preview's parent window.
  HWND desktop = GetDesktopWindow();
  const std::string desktop_number = std::to_string(reinterpret_cast<std::uintptr_t>(desktop));
  struct Case {
    std::vector<std::string> arguments;
    bool taken;
    SaverRequest::Kind kind = SaverRequest::kConfigure;
    HWND window = nullptr;
  };
  // Each case gives the arguments after the program's name, whether they are taken, and the kind
  // and window expected.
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
    // The program's own name comes first, as in argv.
    std::vector<std::string> arguments = {"tavelune.scr"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // stderr is captured because arguments that are taken must print nothing and refused ones must
    // complain.
    testing::internal::CaptureStderr();
    const std::optional<SaverRequest> request = ReadSaverArguments(arguments);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
    ASSERT_EQ(request.has_value(), c.taken) << shown;
    EXPECT_EQ(said.empty(), c.taken) << shown << ": " << said;
    if (!request) continue;
    EXPECT_EQ(request->kind, c.kind) << shown;
    EXPECT_EQ(request->window, c.window) << shown;
    // A first figure is expected only where --figure and a code follow /s, the three-argument
    // case.
    EXPECT_EQ(request->first.has_value(), c.arguments.size() == 3) << shown;
  }
}

// One key, one command: the accelerators, the menu and About show the same keys.
TEST(FormCommands, EachKeyHasOneCommandAndIsNamedAsWindowsNamesIt) {
  std::set<std::pair<BYTE, WORD>> keys;
  for (const FormCommandEntry& command : FormCommands()) {
    for (const FormKey& key : command.keys) {
      if (key.key) {
        // insert reports false when the same modifiers and key are already in the set.
        EXPECT_TRUE(keys.insert({key.modifiers, key.key}).second) << KeyName(key) << " twice";
      }
    }
  }
  EXPECT_EQ(KeyName({FCONTROL | FSHIFT, 'C'}), L"Ctrl+Shift+C");
  EXPECT_EQ(KeyName({FALT, VK_LEFT}), L"Alt+Left");
  EXPECT_EQ(KeyName({0, VK_F11}), L"F11");
  HACCEL table = CreateFormKeys();
  // With no buffer, CopyAcceleratorTableW returns the number of entries, which must equal the
  // count of distinct keys.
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
  // 601 seconds is out of range and reads back as 0.
  EXPECT_EQ(Settings::WatchSeconds(), 0) << "beyond the longest watch";
  Settings::SetSlideshowPause(30);
  EXPECT_EQ(Settings::SlideshowPause(), 30);
  Settings::SetSlideshowPause(0.5);
  // Half a second is below the shortest pause and reads back as 10.
  EXPECT_EQ(Settings::SlideshowPause(), 10) << "shorter than the shortest pause";
  // The saver's choices take a 0.5-second watch and a zero pause, values the window's settings
  // would reject.
  ASSERT_TRUE(Settings::SetSaverChoices({0.5, 0, true}));
  const Settings::Saver saver = Settings::SaverChoices();
  EXPECT_EQ(saver.watch_seconds, 0.5);
  EXPECT_EQ(saver.pause_seconds, 0);
  EXPECT_TRUE(saver.show_code);
}

// A box of device pixels to paint into, white to begin with, so that black must be painted.
struct Canvas {
  int width, height;
  std::uint32_t* pixels = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  Canvas(int w, int h) : width(w), height(h) {
    BITMAPINFO info{};
    // A negative height makes the DIB top-down, so row 0 is the top and At indexes rows from the
    // top.
    info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
    SelectObject(dc, bitmap);
    // White first, so any pixel left unpainted shows.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Canvas() {
    DeleteDC(dc);
    // The DC is deleted first, so the bitmap is no longer selected when it is deleted.
    DeleteObject(bitmap);
  }
  // The top byte is masked off, so only the colour is compared.
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x] & 0xffffffu; }
};

// One device pixel for each of the figure's, centred on black; in a box too small for it
// (a screensaver's preview) the whole figure, smaller, and black around it.
TEST(SurfacePainting, CentresTheFigureOnBlackOrDrawsAllOfItSmaller) {
  const std::unique_ptr<tavelune::RasterSurface> figure =
      tavelune::PaintedFigure(*tavelune::FigureNamed("3XS0KHSY9M17BF6T10"), 0.25);  // 125 pixels a side
  Canvas roomy(151, 140);
  PaintCentred(roomy.dc, {0, 0, 151, 140}, 151, 140, *figure);
  GdiFlush();
  int differing = 0, outside = 0;
  for (int y = 0; y < roomy.height; ++y) {
    for (int x = 0; x < roomy.width; ++x) {
      // Centring 125 in 151 by 140 gives offsets (151 − 125) / 2 = 13 and (140 − 125) / 2 = 7, the
      // odd pixel going right and down.
      const int fx = x - 13, fy = y - 7;
      const bool in = fx >= 0 && fy >= 0 && fx < 125 && fy < 125;
      if (in) differing += roomy.At(x, y) != (figure->Bits()[fy * 125 + fx] & 0xffffffu);
      else outside += roomy.At(x, y) != 0;
    }
  }
  EXPECT_EQ(differing, 0) << "the figure's own pixels";
  EXPECT_EQ(outside, 0) << "black all round";
  // A damaged part alone: those pixels, and nothing beside them.
  Canvas part(151, 140);
  const RECT damaged{5, 40, 90, 100};
  PaintCentred(part.dc, damaged, 151, 140, *figure);
  GdiFlush();
  int wrong = 0;
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      const bool painted = x >= damaged.left && x < damaged.right && y >= damaged.top && y < damaged.bottom;
      // Inside the damaged rectangle each pixel must match the whole painting; outside it the
      // canvas stays white.
      wrong += part.At(x, y) != (painted ? roomy.At(x, y) : 0xffffffu);
    }
  }
  EXPECT_EQ(wrong, 0) << "the damaged rectangle as the whole painting has it, the rest untouched";

  // 112 pixels high is smaller than the 125-pixel figure, so it is drawn 112 square, starting (152
  // − 112) / 2 = 20 from the left.
  Canvas preview(152, 112);
  PaintCentred(preview.dc, {0, 0, 152, 112}, 152, 112, *figure);
  GdiFlush();
  int white = 0, coloured_outside = 0, coloured_inside = 0;
  for (int y = 0; y < preview.height; ++y) {
    for (int x = 0; x < preview.width; ++x) {
      white += preview.At(x, y) == 0xffffffu;
      (x >= 20 && x < 132 ? coloured_inside : coloured_outside) += preview.At(x, y) != 0;
    }
  }
  EXPECT_EQ(white, 0) << "every pixel painted";
  EXPECT_EQ(coloured_outside, 0) << "the figure within the 112-pixel square in the middle";
  // A tenth of the square coloured is enough to show that the figure is there and not just black.
  EXPECT_GT(coloured_inside, 112 * 112 / 10) << "the figure there";
}

}  // namespace

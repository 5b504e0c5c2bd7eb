#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "video/gif_palette.h"
#include "video/video_format.h"
#include "video/video_schedule.h"

namespace tavelune {
namespace {

TEST(VideoSchedule, UnfoldsOnTheWatchedScheduleThenHoldsTheWholeFigure) {
  struct Case {
    int fps;
    double watch, hold;
    long frames;
    std::vector<std::pair<long, long>> steps_at;  // frame, steps shown
  };
  const Case cases[] = {
      // 150 frames of unfolding, 60 held: frame k shows floor(k × 500000 / 150) steps.
      {30, 5, 2, 210, {{0, 0}, {1, 3333}, {2, 6666}, {75, 250000}, {149, 496666}, {150, 500000}, {209, 500000}}},
      {10, 1, 0.5, 15, {{0, 0}, {3, 150000}, {9, 450000}, {10, 500000}, {14, 500000}}},
      // No hold still ends on the whole figure; the shortest watch is one frame.
      {25, 2, 0, 51, {{49, 490000}, {50, 500000}}},
      {1, 0.5, 0, 2, {{0, 0}, {1, 500000}}},
      // Watching time taken to whole frames: 0.5 s at 25 fps is 12.5, so 13 frames.
      {25, 0.5, 1, 38, {{1, 38461}, {13, 500000}}},
  };
  for (const Case& c : cases) {
    const VideoSchedule schedule(500000, c.fps, c.watch, c.hold);
    EXPECT_EQ(schedule.Frames(), c.frames) << c.fps << " fps, " << c.watch << " s";
    for (const auto& [frame, steps] : c.steps_at) EXPECT_EQ(schedule.StepsAt(frame), steps) << "frame " << frame;
    long before = 0;
    for (long frame = 0; frame < schedule.Frames(); ++frame) {
      ASSERT_GE(schedule.StepsAt(frame), before) << "an unfolding never goes back";
      before = schedule.StepsAt(frame);
    }
    EXPECT_EQ(before, 500000) << "the last frame is the whole figure";
  }
}

// The file's own name's ending, in any case, and nothing else: not a folder's, not a name
// that is all ending.
TEST(VideoFormat, TheNamesEndingChoosesInAnyCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.mp4", "mp4"},   {"dir.x/b.WebM", "webm"}, {"c.Gif", "gif"},       {"f.avi", nullptr},
      {"mp4", nullptr},   {".mp4", nullptr},        {"dir.mp4/g", nullptr},
  };
  for (const auto& [path, suffix] : cases) {
    const VideoFormat* format = VideoFormatOfPath(path);
    EXPECT_STREQ(format ? format->suffix : nullptr, suffix) << path;
  }
}

// Pixels 0xffRRGGBB whose channels are six-bit values widened, as the palette keeps them.
std::uint32_t Exact(int r, int g, int b) {
  auto eight = [](int six) { return std::uint32_t(six << 2 | six >> 4); };
  return 0xff000000u | eight(r) << 16 | eight(g) << 8 | eight(b);
}

TEST(GifPalette, FewColoursStayExactManyGoToTheirNearestAndBlackIsAlwaysBlack) {
  // 200 colours and black: each is in the palette, and each pixel maps to its own.
  std::vector<std::uint32_t> few;
  for (int i = 0; i < 200; ++i) few.push_back(Exact(i % 64, (i * 7) % 64, (i / 64) * 20));
  few.push_back(0xff000000u);
  GifPalette exact;
  exact.Count(few.data(), few.size());
  exact.Choose();
  std::vector<std::uint8_t> indices(few.size());
  exact.Map(few.data(), few.size(), indices.data());
  for (std::size_t i = 0; i < few.size(); ++i) ASSERT_EQ(exact.Colours()[indices[i]], few[i]) << i;
  EXPECT_EQ(exact.Colours()[0], 0xff000000u);

  // A whole cube of colours, far more than 256: none lands far from its own, black stays black.
  std::vector<std::uint32_t> many;
  for (int r = 0; r < 256; r += 8)
    for (int g = 0; g < 256; g += 8)
      for (int b = 0; b < 256; b += 8) many.push_back(0xff000000u | std::uint32_t(r << 16 | g << 8 | b));
  GifPalette cube;
  cube.Count(many.data(), many.size());
  cube.Choose();
  indices.resize(many.size());
  cube.Map(many.data(), many.size(), indices.data());
  EXPECT_EQ(indices[0], 0);
  for (std::size_t i = 0; i < many.size(); ++i) {
    const std::uint32_t a = many[i], b = cube.Colours()[indices[i]];
    for (int shift = 0; shift < 24; shift += 8) {
      ASSERT_LE(std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)), 40) << std::hex << a << " as " << b;
    }
  }
}

}  // namespace
}  // namespace tavelune

#include "figure/figure_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "figure/draw_figure.h"
#include "figure/figure_fakes.h"

namespace tavelune {
namespace {

const CodedFigure kFigure = *DecodeFigure("3XS0KHSY9M17BF6T10");

// Whether rows [first, first + band.Height()) of `whole`, from column 0 on, are `band`'s.
bool SameRows(const RasterSurface& whole, const RasterSurface& band, int first) {
  const std::size_t row_bytes = sizeof(std::uint32_t) * band.Width();
  for (int y = 0; y < band.Height(); ++y) {
    if (std::memcmp(whole.Bits() + std::size_t(first + y) * whole.Width(), band.Bits() + std::size_t(y) * band.Width(),
                    row_bytes) != 0) {
      return false;
    }
  }
  return true;
}

// A figure painted a band of rows at a time is the figure painted whole, pixel for pixel:
// bands of one row, bands that cut through discs, bands past the last row.
TEST(PaintedRows, AreTheWholeFiguresRows) {
  struct Case {
    double scale;
    int rows;                // the band's height
    std::vector<int> firsts;  // the bands checked; empty: every band, top to bottom
  };
  for (const Case& c : {Case{1, 37, {}}, Case{1, 1, {0, 250, 499}}, Case{2.16, 400, {}}, Case{2.16, 1, {539}},
                        Case{8, 999, {}}, Case{8, 1, {2001}}}) {
    const std::unique_ptr<RasterSurface> whole = PaintedFigure(kFigure, c.scale);
    std::vector<int> firsts = c.firsts;
    if (firsts.empty()) {
      for (int first = 0; first < whole->Height(); first += c.rows) firsts.push_back(first);
    }
    for (const int first : firsts) {
      const std::unique_ptr<RasterSurface> band = PaintedRows(kFigure, c.scale, first, c.rows);
      ASSERT_EQ(band->Width(), whole->Width());
      ASSERT_EQ(band->Height(), std::min(c.rows, whole->Height() - first));
      EXPECT_TRUE(SameRows(*whole, *band, first)) << "scale " << c.scale << ", rows " << first << " on";
    }
  }
}

// Beyond the largest surface a screen gets, a window of the print against the rasterisation
// rule applied pixel by pixel to every disc of the figure in order: a pixel is the colour of
// the last disc whose snapped centre lies within 16 r s + 8 sixteenths of its own centre.
TEST(PaintedRows, BeyondTheScreensLargestFollowTheRasterisationRule) {
  testing::RecordingSurface discs;
  (void)RepaintFigure(kFigure, discs);
  for (const double scale : {20.0, 64.0}) {
    const int side = int(RasterSurface::kSize * scale);
    const int top = side / 2, left = side * 2 / 5, rows = 16, columns = 400;
    std::vector<std::uint32_t> expected(std::size_t(rows) * columns, RasterSurface::kOpaque);
    const long long reach = std::llround(16 * RasterSurface::kTableRadius * scale) + 8;
    for (const testing::RecordingSurface::Circle& disc : discs.circles) {
      const long long cx = std::llround(std::nearbyint(double(disc.x) * 16 * scale));
      const long long cy = std::llround(std::nearbyint(double(disc.y) * 16 * scale));
      for (int y = 0; y < rows; ++y) {
        const long long dy = 16LL * (top + y) + 8 - cy;
        if (dy * dy > reach * reach) continue;
        for (int x = 0; x < columns; ++x) {
          const long long dx = 16LL * (left + x) + 8 - cx;
          if (dx * dx + dy * dy <= reach * reach) expected[std::size_t(y) * columns + x] = RasterSurface::kOpaque | Rgb(disc.outline);
        }
      }
    }
    ASSERT_GE(std::set<std::uint32_t>(expected.begin(), expected.end()).size(), 3u) << "a window where discs overlap";
    const std::unique_ptr<RasterSurface> band = PaintedRows(kFigure, scale, top, rows);
    ASSERT_EQ(band->Width(), side);
    for (int y = 0; y < rows; ++y) {
      EXPECT_EQ(0, std::memcmp(band->Bits() + std::size_t(y) * side + left, expected.data() + std::size_t(y) * columns,
                               sizeof(std::uint32_t) * columns))
          << "scale " << scale << ", row " << top + y;
    }
  }
}

}  // namespace
}  // namespace tavelune

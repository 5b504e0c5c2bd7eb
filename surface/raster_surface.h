#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "surface/disc_table.h"
#include "surface/drawing_surface.h"
#include "surface/kernel_paths.h"
#include "surface/one_colour_disc.h"

namespace tavelune {

// A software raster of 32-bit pixels 0xffRRGGBB in one contiguous buffer, row after row,
// ready to be shown as it is by an RGB32 image. Callers draw in the surface's own
// coordinates; each of them spans `scale` device pixels, so that a HiDPI screen gets its
// own pixels and not an enlarged image. The rasterisation rule holds at device pixels.
class RasterSurface final : public DrawingSurface {
 public:
  static constexpr int kSize = 500;
  // Large enough for any screen, small enough that a coordinate on it times 16 stays exact
  // in a float.
  static constexpr int kMaxSize = 16384;
  static constexpr double kMinScale = 0.25;
  static constexpr double kMaxScale = 8;
  // A print is painted some rows at a time (Rows), at up to this scale and this side.
  static constexpr double kMaxPrintScale = 64;
  static constexpr int kMaxPrintSide = 32000;
  // The resolution at scale 1, times the scale at any other, so that every scale prints at
  // one size.
  static constexpr double kDotsPerInch = 96;
  // The circle the figure draws, precomputed for every surface.
  static constexpr float kTableRadius = 5.0f;
  // A pixel is a colour with its alpha byte full.
  static constexpr std::uint32_t kOpaque = 0xff000000u;
  static constexpr std::uint32_t kRgbMask = 0x00ffffffu;

  // A scale that a user typed: one that is not a finite number in [kMinScale, kMaxScale]
  // counts as 1.
  static double SaneScale(double scale);
  // The scale for a figure `device_pixels` across, as near as the scales go (a larger or
  // smaller one is drawn to fit); 1 for a size that is not a finite number.
  static double ScaleToFit(double device_pixels);

  // Black, with outlines only, until told otherwise. The device size is each side times
  // the scale, rounded, at most kMaxSize. `paths` are the processor paths of its disc
  // painter and of the sine kernel of the figures painted on it, paths this processor runs.
  // May throw std::bad_alloc.
  explicit RasterSurface(int width = kSize, int height = kSize, double scale = 1,
                         KernelPaths paths = ChosenKernelPaths());
  // Device rows [first, first + count) of a surface of kSize × kSize units at `scale`, up to
  // kMaxPrintScale, each pixel as that whole surface would hold it: a print painted a band
  // of rows at a time. Its Height() is the band's; row 0 is the print's row `first`.
  static std::unique_ptr<RasterSurface> Rows(double scale, int first, int count,
                                             KernelPaths paths = ChosenKernelPaths());
  // The same band moved to start at the print's row `first`, cleared: the next band.
  void MoveToRow(int first);
  // A print's side in device pixels at `scale`.
  static int PrintSide(double scale);

  Status Clear() override;
  Status SetBackColor(Colour colour) override;
  Status SetFillSolid() override;
  Status SetFillColor(Colour colour) override;
  Status DrawCircle(float x, float y, float radius, Colour outline) override;

  // The rows that one of `count` threads paints: strips of kStripRows device rows, every
  // count-th strip from strip `which`. Fine strips give every thread a share of nearly every
  // disc, wherever on the surface a figure lies, and each strip's pixels stay in the cache of
  // the one core that paints them.
  struct Band {
    int which = 0;
    int count = 1;
  };
  static constexpr int kStripRows = 16;

  // What SetFillColor(colour) and then DrawCircle(x, y, kTableRadius, colour) paint on a
  // surface with a solid fill, but only in the rows of `band`, and leaving the fill colour as
  // it was. Threads may paint one surface at once this way, each in a band of its own;
  // nothing else may touch the surface meanwhile.
  void PaintFigureDisc(float x, float y, Colour colour, Band band);

  // Layers over the surface, for threads that paint consecutive parts of one figure at once.
  // Layer 0 is the surface itself; a later part's discs go on a later layer. The others hold
  // only what was painted on them and are clear elsewhere (0, which no painted pixel is:
  // its alpha is 0xff). MergeLayers lays them over the surface in order, later over earlier,
  // and clears them again. A surface of at most kLayeredPixels device pixels, a figure full
  // screen on a 4K screen, keeps a layer for each worker that paints on it, at most
  // kMaxLayers, taken with its first figure, so that painting later figures allocates nothing;
  // a larger one would cost too much memory for what the layers save.
  static constexpr long kLayeredPixels = 2200L * 2200;
  static constexpr int kMaxLayers = 4;
  // At least `count` layers, the surface included; false where there is no memory for them.
  bool TryReserveLayers(int count);
  // The layers for `workers` workers, where the surface is small enough to keep them and
  // there is memory for them; fewer workers paint it where there is not.
  void ReserveLayersFor(int workers);
  int Layers() const { return 1 + extra_layers_; }
  // The same as PaintFigureDisc(x, y, colour, Band{}), on layer `layer`. Threads may paint
  // one surface at once this way, each on a layer of its own; nothing else may touch the
  // surface meanwhile. Inline, as the figure's loop calls it half a million times.
  void PaintFigureDisc(float x, float y, Colour colour, int layer);
  // Lays the layers over rows [first, end) of the surface and clears them there. Threads may
  // merge rows of their own at once.
  void MergeLayers(int first, int end);
  // Layer `layer`'s pixels, row after row, 0 where it holds nothing; layer 0 is the surface's
  // own. For a layer that another process lays over the surface, and clears after.
  std::uint32_t* LayerPixels(int layer) {
    return layer == 0 ? pixels_.data() : layers_.get() + std::size_t(layer - 1) * pixels_.size();
  }

  // The size in device pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  double Scale() const { return scale_; }
  // The processor paths of its disc painter and of its figures' sines.
  KernelPaths Paths() const { return paths_; }
  const std::uint32_t* Bits() const { return pixels_.data(); }
  // The colour at device column x, row y, both inside the surface.
  Colour At(int x, int y) const;
  Colour BackColor() const { return back_; }
  Colour FillColor() const { return fill_; }
  bool FillSolid() const { return fill_solid_; }

 private:
  // Where a disc goes: the rows of `band` on the pixels of one layer.
  struct Target {
    std::uint32_t* pixels;
    Band band;
  };
  Target OnSurface(Band band) { return {pixels_.data(), band}; }
  void PaintFigureDiscClipped(float x, float y, Colour colour, int layer);
  Status Draw(float x, float y, float radius, std::uint32_t rim, const std::uint32_t* fill, Target target);
  void PaintTableDisc(int cx, int cy, std::uint32_t rim, const std::uint32_t* fill, Target target);
  void PaintTableRows(int cx, int cy, std::uint32_t rim, const std::uint32_t* fill, std::uint32_t* pixels, int top,
                      int first, int end);
  void PaintClippedDisc(double cx, double cy, double outer, double inner, std::uint32_t rim,
                        const std::uint32_t* fill, Target target);

  Colour back_ = ComposeColor(0, 0, 0);
  Colour fill_ = ComposeColor(0, 0, 0);
  bool fill_solid_ = false;
  struct RowsTag {};
  RasterSurface(RowsTag, double scale, int first, int count, KernelPaths paths);

  double scale_;
  double subpixels_per_unit_;  // 16 device sub-pixels per device pixel
  int origin_ = 0;  // the sub-pixel row of this surface's row 0, for a band of a print
  float width_units_, height_units_;
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;  // initialised from back_, so declared after it
  // Every layer but the surface, one after another. From calloc, so that a large one comes
  // from the system as pages of zeros that cost nothing until painted.
  std::unique_ptr<std::uint32_t, void (*)(void*)> layers_{nullptr, std::free};
  int extra_layers_ = 0;
  DiscTable discs_;
  KernelPaths paths_;
  OneColourDiscPainter paint_one_colour_;
};

// Fast path: the table's disc wholly inside the surface (the comparisons turn NaN away too),
// straight to the painter; the clipped path for the rest, out of line.
inline void RasterSurface::PaintFigureDisc(float x, float y, Colour colour, int layer) {
  if (Rgb(colour) <= kRgbMask && x > 0 && x < width_units_ && y > 0 && y < height_units_ &&
      static_cast<unsigned>(layer) < static_cast<unsigned>(Layers())) {
    const int cx = SnapSmallToSubpixelInt(x, subpixels_per_unit_);
    const int cy = SnapSmallToSubpixelInt(y, subpixels_per_unit_) - origin_;
    if (discs_.Fits(cx, cy, width_, height_)) {
      const std::ptrdiff_t stride = width_;
      std::uint32_t* row = LayerPixels(layer) + ((cy >> 4) + discs_.FirstRow()) * stride + (cx >> 4);
      return paint_one_colour_(row, stride, discs_, cx & 15, cy & 15, kOpaque | Rgb(colour), 0, discs_.Rows());
    }
  }
  PaintFigureDiscClipped(x, y, colour, layer);
}

}  // namespace tavelune

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "surface/raster_surface.h"

namespace tavelune {

// Whether `bytes` more can be had now. The web build has no exceptions: an allocation that
// fails there does not throw std::bad_alloc but aborts the module, so what the page's
// pictures need is asked of malloc, which answers null, before it is made.
bool CanAllocate(std::size_t bytes);

// A surface's pixels as the page takes them: R, G, B, A bytes for an ImageData.
class PagePixels {
 public:
  // All of `pixel`, 0xffRRGGBB words of the surface's size.
  bool Publish(const RasterSurface& surface, const std::uint32_t* pixel);
  // A later part's layer for the page to lay over the first: where each row holds anything,
  // as a pair [begin, end) of pixels, both 0 for an empty row, and the bytes within, alpha 0
  // where the layer holds nothing. The layer is cleared for the next part in the same pass.
  bool PublishLayer(const RasterSurface& surface, std::uint32_t* layer);
  void Release();

  const std::uint8_t* Bytes() const { return rgba_.data(); }
  const std::int32_t* Spans() const { return spans_.data(); }

 private:
  bool Reserve(std::size_t pixels, std::size_t rows);

  std::vector<std::uint8_t> rgba_;
  std::vector<std::int32_t> spans_;
};

}  // namespace tavelune

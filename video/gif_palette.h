#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavelune {

// One palette of 256 colours for every frame of a GIF, chosen by median cut from the colours
// that frames show, and each pixel's nearest colour in it. Colours are told apart at six
// bits a channel, finer than a 256-colour picture can show. Black, the background, is
// always in it exactly.
class GifPalette {
 public:
  static constexpr int kColours = 256;

  GifPalette();
  // Counts the colours of `count` pixels 0xffRRGGBB.
  void Count(const std::uint32_t* pixels, std::size_t count);
  // Chooses the palette from the colours counted.
  void Choose();

  // 0xffRRGGBB each, as FFmpeg's palettes are.
  const std::array<std::uint32_t, kColours>& Colours() const { return colours_; }
  // The palette index of each pixel.
  void Map(const std::uint32_t* pixels, std::size_t count, std::uint8_t* indices) const;

 private:
  std::vector<std::uint32_t> counts_;   // by six-bit key
  std::vector<std::uint8_t> nearest_;   // by six-bit key
  std::array<std::uint32_t, kColours> colours_{};
};

}  // namespace tavelune

#include "video/gif_palette.h"

#include <algorithm>

namespace tavelune {
namespace {

constexpr int kBits = 6;
constexpr int kKeys = 1 << (3 * kBits);
constexpr std::uint32_t kBlack = 0xff000000;

constexpr int KeyOf(std::uint32_t pixel) {
  return static_cast<int>(((pixel >> (24 - kBits)) & 0x3f) << (2 * kBits) | ((pixel >> (16 - kBits)) & 0x3f) << kBits |
                          ((pixel >> (8 - kBits)) & 0x3f));
}
constexpr int Channel(int key, int channel) { return (key >> (kBits * (2 - channel))) & 0x3f; }

// Six bits a channel widened to eight, as 0xffRRGGBB.
std::uint32_t ColourOf(int red, int green, int blue) {
  auto eight = [](int six) { return static_cast<std::uint32_t>(six << 2 | six >> 4); };
  return kBlack | eight(red) << 16 | eight(green) << 8 | eight(blue);
}

// A box of the colour cube: the keys of the colours in it, and how many pixels they had.
struct Box {
  std::vector<int> keys;
  double pixels = 0;
  int widest = 0;  // the channel of the largest range
  int range = 0;
};

Box Measured(std::vector<int> keys, const std::vector<std::uint32_t>& counts) {
  Box box{std::move(keys)};
  int low[3] = {63, 63, 63}, high[3] = {0, 0, 0};
  for (int key : box.keys) {
    box.pixels += counts[key];
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], Channel(key, c));
      high[c] = std::max(high[c], Channel(key, c));
    }
  }
  for (int c = 0; c < 3; ++c) {
    if (high[c] - low[c] > box.range) box.range = high[c] - low[c], box.widest = c;
  }
  return box;
}

// The box's colour: the mean of its pixels, at eight bits a channel.
std::uint32_t MeanColour(const Box& box, const std::vector<std::uint32_t>& counts) {
  double sum[3] = {0, 0, 0};
  for (int key : box.keys) {
    for (int c = 0; c < 3; ++c) sum[c] += double(counts[key]) * Channel(key, c);
  }
  auto mean = [&](int c) { return static_cast<int>(sum[c] / box.pixels + 0.5); };
  return ColourOf(mean(0), mean(1), mean(2));
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xff) - int((b >> shift) & 0xff);
    sum += d * d;
  }
  return sum;
}

}  // namespace

GifPalette::GifPalette() : counts_(kKeys, 0), nearest_(kKeys, 0) { colours_.fill(kBlack); }

void GifPalette::Count(const std::uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t& n = counts_[KeyOf(pixels[i])];
    if (n < UINT32_MAX) ++n;
  }
}

void GifPalette::Choose() {
  std::vector<int> keys;
  for (int key = 1; key < kKeys; ++key) {  // black has its own entry, the first
    if (counts_[key]) keys.push_back(key);
  }
  std::vector<Box> boxes;
  if (!keys.empty()) boxes.push_back(Measured(std::move(keys), counts_));
  // Cut the box that most pixels would gain from, along its widest channel, at its median pixel.
  while (static_cast<int>(boxes.size()) < kColours - 1) {
    const auto cut = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
      return a.pixels * a.range < b.pixels * b.range;
    });
    if (cut == boxes.end() || cut->range == 0) break;
    const int channel = cut->widest;
    std::vector<int> all = std::move(cut->keys);
    std::sort(all.begin(), all.end(), [&](int a, int b) { return Channel(a, channel) < Channel(b, channel); });
    // The cut: past the median pixel, and between two different values of the channel.
    auto same = [&](std::size_t i) { return Channel(all[i - 1], channel) == Channel(all[i], channel); };
    std::size_t at = 1;
    for (double below = counts_[all[0]]; at + 1 < all.size() && below < cut->pixels / 2;) below += counts_[all[at++]];
    while (at < all.size() && same(at)) ++at;
    if (at == all.size()) {
      at = 1;  // the range is not 0: some value differs from the first
      while (same(at)) ++at;
    }
    std::vector<int> upper(all.begin() + static_cast<std::ptrdiff_t>(at), all.end());
    all.resize(at);
    *cut = Measured(std::move(all), counts_);
    boxes.push_back(Measured(std::move(upper), counts_));
  }
  colours_.fill(kBlack);
  for (std::size_t i = 0; i < boxes.size(); ++i) colours_[i + 1] = MeanColour(boxes[i], counts_);
  const int used = static_cast<int>(boxes.size()) + 1;
  for (int key = 0; key < kKeys; ++key) {
    const std::uint32_t colour = ColourOf(Channel(key, 0), Channel(key, 1), Channel(key, 2));
    int best = 0;
    for (int i = 1, least = Distance(colour, colours_[0]); i < used && least > 0; ++i) {
      if (const int d = Distance(colour, colours_[i]); d < least) least = d, best = i;
    }
    nearest_[key] = static_cast<std::uint8_t>(best);
  }
}

void GifPalette::Map(const std::uint32_t* pixels, std::size_t count, std::uint8_t* indices) const {
  for (std::size_t i = 0; i < count; ++i) indices[i] = nearest_[KeyOf(pixels[i])];
}

}  // namespace tavelune

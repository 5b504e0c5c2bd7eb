/*
 * Checks WritePrintPng and ParsePrintSize. ReadPng decodes a written file with zlib on its own: it
 * walks the chunks, checks each CRC, gathers IHDR, pHYs, tEXt and IDAT, inflates the rows and
 * undoes the None, Sub and Up filters. The first test compares prints written with different band
 * sizes, pixel for pixel, against the figure painted whole. It also checks that an unwritable path
 * fails and that a stopped print leaves no file. The second test checks sizes in pixels.
 */
#include "image/print_png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "figure/figure_picture.h"
#include "image/print_size.h"
#include "keeping/test_files.h"

namespace tavelune {
namespace {

std::uint32_t Big32(const std::string& bytes, std::size_t at) {
  return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

// A PNG of 8-bit RGB read back the long way: its chunks, checked, and its rows unfiltered.
struct ReadPng {
  int width = 0, height = 0;
  std::uint32_t dots_per_metre = 0;
  std::map<std::string, std::string> texts;
  std::vector<std::uint32_t> pixels;  // 0xffRRGGBB

  explicit ReadPng(const std::string& file) {
    std::string idat;
    // Starts past the 8-byte signature; each chunk needs at least 12 bytes for its length, type
    // and CRC.
    for (std::size_t at = 8; at + 12 <= file.size();) {
      const std::uint32_t size = Big32(file, at);
      const std::string type = file.substr(at + 4, 4), data = file.substr(at + 8, size);
      // The CRC is taken over the type and the data, which is size + 4 bytes from the type onward.
      EXPECT_EQ(Big32(file, at + 8 + size), crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(file.data() + at + 4),
                                                   size + 4))
          << type;
      if (type == "IHDR") width = int(Big32(data, 0)), height = int(Big32(data, 4));
      if (type == "pHYs") dots_per_metre = Big32(data, 0);
      if (type == "tEXt") texts[data.substr(0, data.find('\0'))] = data.substr(data.find('\0') + 1);
      if (type == "IDAT") idat += data;
      at += 12 + size;
    }
    // Each row is a filter byte followed by 3 bytes for each pixel.
    std::vector<std::uint8_t> raw(std::size_t(width * 3 + 1) * height);
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()), Z_OK);
    std::vector<std::uint8_t> above(std::size_t(width) * 3), row(above.size());
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* in = raw.data() + std::size_t(y) * (width * 3 + 1);
      for (int x = 0; x < width * 3; ++x) {
        const std::uint8_t left = x >= 3 ? row[x - 3] : 0;
        // Only the three filters that PngRows writes are undone; any other filter number is read
        // as None.
        row[x] = std::uint8_t(in[1 + x] + (in[0] == 1 ? left : in[0] == 2 ? above[x] : 0));
      }
      // Alpha is set to 0xff so the pixels compare byte for byte with the surface's 0xffRRGGBB
      // bits.
      for (int x = 0; x < width; ++x) pixels.push_back(0xff000000u | row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
      above = row;
    }
  }
};

// A print written band by band, in bands of one row, of several, or whole, is the figure
// painted whole, its code and resolution in the file.
TEST(PrintPng, IsTheWholeFigureWithItsCodeAndResolution) {
  const CodedFigure figure = *DecodeFigure("3XS0KHSY9M17BF6T10");
  testing::Folder folder;
  // Two band sizes at scale 1 and the default band size at 2.16 check that bands of different
  // heights join into the same image.
  for (const auto& [scale, band_pixels] : {std::pair{1.0, 500L * 7}, {1.0, 500L * 37}, {2.16, kPrintBandPixels}}) {
    const std::string path = folder / "print.png";
    ASSERT_EQ(WritePrintPng(figure, scale, 11811, path, {}, ProcessWorkers(), band_pixels), "");
    const ReadPng png(testing::Slurp(path));
    const std::unique_ptr<RasterSurface> whole = PaintedFigure(figure, scale);
    ASSERT_EQ(png.width, whole->Width());
    ASSERT_EQ(png.height, whole->Height());
    // 11811 is 300 dpi in dots per metre.
    EXPECT_EQ(png.dots_per_metre, 11811u);
    EXPECT_EQ(png.texts.at(kFigureCodeKey), "3XS0KHSY9M17BF6T10");
    EXPECT_EQ(0, std::memcmp(png.pixels.data(), whole->Bits(), png.pixels.size() * sizeof(std::uint32_t)))
        << "scale " << scale << ", bands of " << band_pixels << " pixels";
  }
  EXPECT_NE(WritePrintPng(figure, 1, 3780, folder / "no/such/folder/print.png"), "");
  // Stopped after its first band: nothing is left, not even a file half written.
  int bands = 0;
  // On the first call bands becomes 1 and the print goes on; on the second it becomes 2 and the
  // print stops, so exactly two bands are written.
  const auto stop = [&bands](int done, int rows) { return ++bands < 2 && done < rows; };
  EXPECT_EQ(WritePrintPng(figure, 1, 3780, folder / "stopped.png", stop, ProcessWorkers(), 500L * 100), kPrintStopped);
  EXPECT_EQ(bands, 2);
  // Only the print from the loop remains: the stopped print and the unwritable path leave nothing
  // behind.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"print.png"});
}

// Sizes as people say them, in pixels at 300 per inch; nothing for text that is not one.
TEST(PrintSize, ReadsSizesAsPeopleSayThem) {
  // −1 marks text that is not a size. At 300 per inch, 60 cm is 60 / 2.54 × 300 = 7086.6, so 7087.
  // Paper names give the short side: A4's 210 mm is 2480 and Letter's 8.5 in is 2550.
  const std::pair<const char*, long> sizes[] = {
      {"60cm", 7087}, {"600 mm", 7087}, {"1m", 11811}, {"24in", 7200}, {"23.6IN", 7080}, {"7087px", 7087},
      {"A4", 2480}, {"a3", 3508}, {"A2", 4961}, {"A1", 7016}, {"A0", 9933}, {"Letter", 2550}, {"tabloid", 3300},
      {"", -1}, {"60", -1}, {"cm", -1}, {"-5cm", -1}, {"0cm", -1}, {"1e3mm", -1}, {"0x10in", -1}, {"1.2.3cm", -1},
      {"A5", -1}, {"nanpx", -1}, {"12x", -1}};
  for (const auto& [text, pixels] : sizes) {
    const std::optional<PrintSize> size = ParsePrintSize(text);
    EXPECT_EQ(size ? size->Pixels(kPrintPpi) : -1, pixels) << '"' << text << '"';
  }
  // 10 inches at 600 per inch is 6000 pixels.
  EXPECT_EQ(ParsePrintSize("10in")->Pixels(600), 6000);
  EXPECT_EQ(ParsePrintSize("1000px")->Pixels(600), 1000) << "pixels are pixels at any resolution";
}

}  // namespace
}  // namespace tavelune

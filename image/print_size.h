#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelune {

// A print's side as people say it: a length ("60cm", "600 mm", "1m", "24in"), pixels
// ("7087px"), or a paper whose shorter side it takes ("A3", "letter"), in any case.
struct PrintSize {
  double amount = 0;
  bool in_pixels = false;  // else inches

  // Pixels across at `ppi` pixels per inch, rounded.
  long Pixels(double ppi) const;
};

// The size `text` names; nothing for text that names none.
std::optional<PrintSize> ParsePrintSize(std::string_view text);

// The pixels per inch a print is made at where it is given as a length and none is said.
inline constexpr double kPrintPpi = 300;
// A band of a print holds about this many pixels: 16 MB, and as much again for its workers'
// layers; the page paints its prints in bands of the same size.
inline constexpr long kPrintBandPixels = 4L << 20;

}  // namespace tavelune

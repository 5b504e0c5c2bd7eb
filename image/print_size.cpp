/*
 * Turns a print size as typed into a PrintSize, and a PrintSize into pixels. ParsePrintSize
 * lowercases the text and drops all whitespace. It then tries an exact paper name, which gives
 * that paper's shorter side in inches, or else a unit suffix whose leading number Decimal reads.
 * Lengths are stored in inches and pixel counts as they are, and Pixels multiplies inches by the
 * pixels per inch and rounds.
 */
#include "image/print_size.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace tavelune {
namespace {

constexpr double kMillimetresPerInch = 25.4;

struct Paper {
  const char* name;
  double shorter_side_mm;
};
constexpr Paper kPapers[] = {{"a4", 210},   {"a3", 297},         {"a2", 420},          {"a1", 594},
                             {"a0", 841},   {"letter", 8.5 * 25.4}, {"tabloid", 11 * 25.4}};

struct Unit {
  const char* name;
  double inches;  // 0: pixels
};
// "mm" and "cm" before "m", which ends them too.
constexpr Unit kUnits[] = {{"mm", 1 / kMillimetresPerInch}, {"cm", 10 / kMillimetresPerInch},
                           {"m", 1000 / kMillimetresPerInch}, {"in", 1}, {"px", 0}};

// Digits with at most one point, read the same in every locale; exact to far below a pixel.
double Decimal(std::string_view digits) {
  // Reads "12.5" as whole 12 plus fraction 5 over places 10, giving 12.5; callers pass only digits
  // with at most one point.
  double whole = 0, fraction = 0, places = 1;
  bool after_point = false;
  for (const char c : digits) {
    if (c == '.') {
      after_point = true;
    } else if (after_point) {
      fraction = fraction * 10 + (c - '0');
      places *= 10;
    } else {
      whole = whole * 10 + (c - '0');
    }
  }
  return whole + fraction / places;
}

std::string Lowered(std::string_view text) {
  std::string lowered;
  for (const char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) lowered += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return lowered;
}

}  // namespace

// Pixel sizes ignore ppi. For example, "60cm" is 60 × 10 / 25.4 ≈ 23.62 inches, which at 300 ppi
// gives lround(7086.6) = 7087.
long PrintSize::Pixels(double ppi) const { return std::lround(in_pixels ? amount : amount * ppi); }

std::optional<PrintSize> ParsePrintSize(std::string_view text) {
  const std::string size = Lowered(text);
  for (const Paper& paper : kPapers) {
    if (size == paper.name) return PrintSize{paper.shorter_side_mm / kMillimetresPerInch, false};
  }
  for (const Unit& unit : kUnits) {
    const std::string_view name = unit.name;
    if (size.size() <= name.size() || size.compare(size.size() - name.size(), name.size(), name) != 0) continue;
    // Digits and one point, read the same in every locale.
    const std::string number = size.substr(0, size.size() - name.size());
    const bool plain = number.find_first_not_of("0123456789.") == std::string::npos &&
                       std::count(number.begin(), number.end(), '.') <= 1 && number != ".";
    // A number that is not plain ends the whole parse rather than trying a later unit, which is
    // why the longer suffixes come first: "5mm" checked against "m" would leave "5m".
    if (!plain || number.size() > 15) return std::nullopt;
    const double amount = Decimal(number);
    // Rejects a zero amount such as "0px" or "0.0mm".
    if (!(amount > 0)) return std::nullopt;
    return unit.inches == 0 ? PrintSize{amount, true} : PrintSize{amount * unit.inches, false};
  }
  return std::nullopt;
}

}  // namespace tavelune

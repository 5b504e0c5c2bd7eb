/*
 * Turns a calendar date, or text a user types or pastes, into a coded figure. FigureOfTheDay
 * derives the figure from the date alone, and FigureOfToday converts the system clock to a date
 * and passes it on. FigureNamed tries the word today, then a whole code, then a link's fragment,
 * then the first word of a list line, and reports a fault only when none of these decodes.
 */
#include "figure/figure_of_the_day.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>

namespace tavelune {

CodedFigure FigureOfTheDay(int year, int month, int day) {
  constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ULL;
  // Year y, month m and day d become y*10000 + m*100 + d, so fields below 100 never share a
  // decimal digit.
  const auto date = static_cast<std::uint64_t>(year) * 10000 + static_cast<std::uint64_t>(month) * 100 +
                    static_cast<std::uint64_t>(day);
  return CodedFigure{date * kGoldenRatio, Directions{}};
}

namespace {

std::string_view Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  // Empty or all-blank text gives an empty view.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") + 1 - first);
}

bool IsToday(std::string_view typed) {
  // The four-iterator std::equal is false unless both lengths match, so only five characters can
  // match. Only the typed side is lowered and compared against the lowercase literal, and the cast
  // keeps negative chars out of tolower.
  return std::equal(typed.begin(), typed.end(), std::string_view("today").begin(), std::string_view("today").end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::optional<CodedFigure> FigureNamed(std::string_view typed, CodeFault* fault) {
  typed = Trimmed(typed);
  if (IsToday(typed)) {
    if (fault) *fault = CodeFault::kNone;
    return FigureOfToday();
  }
  CodeFault whole = CodeFault::kNone;
  if (auto figure = DecodeFigure(typed, &whole)) {
    if (fault) *fault = CodeFault::kNone;
    return figure;
  }
  // The last '#' is taken, and only when at least one character follows it. The recursive call
  // sets `fault` itself.
  if (const std::size_t hash = typed.rfind('#'); hash != std::string_view::npos && hash + 1 < typed.size()) {
    return FigureNamed(typed.substr(hash + 1), fault);  // a link's fragment
  }
  // A line of a list: the code, then a date and a title. Its first word's fault is the one
  // to tell, where the whole was only too long.
  if (const std::size_t blank = typed.find_first_of(" \t"); blank != std::string_view::npos) {
    CodeFault first = CodeFault::kNone;
    if (auto figure = DecodeFigure(typed.substr(0, blank), &first)) {
      if (fault) *fault = CodeFault::kNone;
      return figure;
    }
    // If the whole line failed only for being too long, the first word's fault is reported
    // instead; otherwise the whole line's fault stands.
    if (whole == CodeFault::kLength && first != CodeFault::kLength) whole = first;
  }
  if (fault) *fault = whole;
  return std::nullopt;
}

CodedFigure FigureOfToday() {
  // Days since 1970-01-01 to the civil date, in the proleptic Gregorian calendar.
  const long long days = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count() / 86400;
  // Shifts the count so days run from a March-based year 0. Eras are 400-year cycles of 146097
  // days, and the negative branch makes the division floor.
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long day_of_era = z - era * 146097;
  // Year within the era, 0 to 399, after removing the leap days of the 4-, 100- and 400-year
  // cycles.
  const long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Months count from March as 0, so February and its leap day come last. Values 10 and 11 are
  // January and February of the next civil year, hence the added (month <= 2) below.
  const long long shifted_month = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2));
  return FigureOfTheDay(year, month, day);
}

}  // namespace tavelune

#include "figure/figure_of_the_day.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>

namespace tavelune {

CodedFigure FigureOfTheDay(int year, int month, int day) {
  constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ULL;
  const auto date = static_cast<std::uint64_t>(year) * 10000 + static_cast<std::uint64_t>(month) * 100 +
                    static_cast<std::uint64_t>(day);
  return CodedFigure{date * kGoldenRatio, Directions{}};
}

std::optional<CodedFigure> FigureNamed(std::string_view typed, CodeFault* fault) {
  const bool today = std::equal(typed.begin(), typed.end(), std::string_view("today").begin(),
                                std::string_view("today").end(),
                                [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  if (!today) return DecodeFigure(typed, fault);
  if (fault) *fault = CodeFault::kNone;
  return FigureOfToday();
}

CodedFigure FigureOfToday() {
  // Days since 1970-01-01 to the civil date, in the proleptic Gregorian calendar.
  const long long days = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count() / 86400;
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long day_of_era = z - era * 146097;
  const long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long long shifted_month = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2));
  return FigureOfTheDay(year, month, day);
}

}  // namespace tavelune

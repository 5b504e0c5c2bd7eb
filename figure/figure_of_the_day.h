#pragma once

#include <optional>
#include <string_view>

#include "figure/figure_code.h"

namespace tavelune {

// The figure of a day, the same on every machine for ever: its random state is the date read
// as the number YYYYMMDD, times 0x9E3779B97F4A7C15 (2^64 over the golden ratio) modulo 2^64,
// so that neighbouring days lie far apart; its directions are all +1, where a run's first
// figure starts.
CodedFigure FigureOfTheDay(int year, int month, int day);
// The figure of the day that the clock's UTC date is.
CodedFigure FigureOfToday();

// The figure that text names as people carry it: the figure of the day for "today", in any
// case; a code as people type it; a web link whose fragment is either (…/#CODE); a line of
// a figure list (the code, then a date and a title). Nothing, and why, for text that names none.
std::optional<CodedFigure> FigureNamed(std::string_view typed, CodeFault* fault = nullptr);

}  // namespace tavelune

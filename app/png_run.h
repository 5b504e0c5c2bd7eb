#pragma once

#include <optional>

#include "app/options.h"
#include "figure/figure_code.h"

// The figure of the code given, or a new one from the clock, as the window's first figure
// is; nothing, and the user told why, where the clock gives none.
std::optional<tavelune::CodedFigure> TheFigureOrANewOne(const std::optional<tavelune::CodedFigure>& given);

// --png FILE: one figure on a black surface, as the window paints its first, at its scale or
// as a print of a size; its code on standard output, unless the PNG itself goes there. The
// same on every system: returns the exit status, messages on standard error.
int RunPng(const ProgramOptions& options);

// Standard output could lose what was printed (a full disk, a closed pipe): that is a
// failure too, told as one.
int Flushed(int status);

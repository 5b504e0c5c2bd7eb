#pragma once

#include <optional>
#include <string>

#include "figure/figure_code.h"

// The figure whose code a PNG that tavelune saved carries, the file named in UTF-8; nothing,
// and why in a sentence, for a file that cannot be read or carries no code.
std::optional<tavelune::CodedFigure> FigureOfPngFile(const std::string& path, std::string* why);

#pragma once

#include <string>
#include <string_view>

#include "figure/figure_code.h"

namespace tavelune {

// Why text names no figure, in the words every front end uses: a sentence about `quoted`,
// the text as the front end quotes it, without a full stop.
std::string CodeFaultMessage(CodeFault fault, std::string_view quoted);

}  // namespace tavelune

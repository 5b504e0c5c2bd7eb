#pragma once

#include <string>
#include <vector>

// The program's own arguments, the program's name first: those Qt takes for itself
// (-platform, -style, -display, …, with their values) are left to the application object.
std::vector<std::string> WithoutQtArguments(int argc, char** argv);

#pragma once

#include <string>

// Windows' UTF-16 and the UTF-8 of every path and text the program keeps.
std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

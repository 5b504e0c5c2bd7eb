#include "app/qt_arguments.h"

#include <string_view>

namespace {

// Qt's own options, which the application object takes; whether each takes a value.
struct QtOption {
  std::string_view name;
  bool takes_value;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true}, {"qwindowicon", true}, {"icon", true},
    {"qwindowtitle", true}, {"title", true}, {"session", true}, {"display", true}, {"name", true},
    {"style", true}, {"stylesheet", true}, {"qmljsdebugger", true}, {"reverse", false}, {"nograb", false},
    {"dograb", false}, {"widgetcount", false}, {"testability", false},
};

// The Qt option an argument is, as Qt reads them: one dash or two, the value after it or after '='.
const QtOption* QtOptionOf(std::string_view argument) {
  if (argument.empty() || argument[0] != '-') return nullptr;
  std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
  name = name.substr(0, name.find('='));
  for (const QtOption& option : kQtOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> WithoutQtArguments(int argc, char** argv) {
  std::vector<std::string> own;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (i > 0 && argument == "--") {
      own.insert(own.end(), argv + i, argv + argc);
      break;
    }
    const QtOption* qt = i > 0 ? QtOptionOf(argument) : nullptr;
    if (!qt) {
      own.emplace_back(argument);
    } else if (qt->takes_value && argument.find('=') == std::string_view::npos) {
      ++i;
    }
  }
  return own;
}

/*
 * Reads the command line against one table, kOptions. Each entry gives an option's name, its
 * value's name, its help text, the front ends it is allowed with, whether giving it chooses a
 * front end, and where its value is kept, as a pointer to a member of ProgramOptions.
 * ParseProgramOptions makes Read split the arguments into known, unknown and positional ones. It
 * then walks the table to refuse duplicates and keep each value through KeepValue, picks the front
 * end with ChooseFrontEnd, and checks a print's size last. HelpText is built from the same table,
 * and every fault reaches the user through Complain.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "figure/code_fault_message.h"
#include "figure/figure_of_the_day.h"
#include "figure/show_pace.h"
#include "image/print_size.h"
#include "surface/raster_surface.h"

using tavelune::CodedFigure;
using tavelune::CodeFault;
using tavelune::RasterSurface;
using tavelune::ShowPace;

namespace {

// Each FrontEnd value is a single bit, so a set of front ends is their bitwise OR.
constexpr unsigned Use(FrontEnd front_end) { return static_cast<unsigned>(front_end); }

// A numeric option with inclusive bounds; its value is kept in an optional<double> member.
struct Number {
  std::optional<double> ProgramOptions::*member;
  double min;
  double max;
  bool whole = false;  // a count: no fraction
};
using WindowId = std::optional<unsigned long> ProgramOptions::*;
// Nothing to keep: an option whose one effect is the front end it chooses.
using Store = std::variant<std::monostate, bool ProgramOptions::*, std::string ProgramOptions::*, Number,
                           std::optional<CodedFigure> ProgramOptions::*, WindowId>;

struct Option {
  const char* name;
  // Null for a flag, which takes no value.
  const char* value_name;
  const char* description;
  // A chooser has exactly one bit here, so the bit can be cast back to a FrontEnd.
  unsigned front_ends;  // where it may be given
  bool chooses;         // giving it opens its front end, the one in front_ends
  Store store;
};

// Every option of the program, once: the parsing, the help and the choice of front end all
// follow from this table.
const Option kOptions[] = {
    {"png", "FILE",
     "Paint one figure into FILE, as PNG, without a window or a display, and print its code. "
     "FILE - is standard output, and the code is then only in the file.",
     Use(FrontEnd::kPng), true, &ProgramOptions::png},
    {"video", "FILE",
     "Keep a figure's unfolding as a video in FILE, without a window or a display, and print its code. "
     "The name's ending says the format: .mp4, .webm, .gif, .apng or .mkv. FILE - is standard "
     "output, with --format.",
     Use(FrontEnd::kVideo), true, &ProgramOptions::video},
    {"figure", "CODE",
     "Paint the figure of this code instead of a new one; \"today\" is the figure of the "
     "day, and a PNG file that tavelune saved names its figure.",
     Use(FrontEnd::kWindow) | Use(FrontEnd::kPng) | Use(FrontEnd::kScreensaver) | Use(FrontEnd::kVideo), false,
     &ProgramOptions::figure},
    {"scale", "S",
     "With --png or --video, S pixels for every pixel of the surface, from 0.25 to 8, "
     "to 64 for a PNG (the video's: 2.16, 1080 pixels a side).",
     Use(FrontEnd::kPng) | Use(FrontEnd::kVideo), false,
     Number{&ProgramOptions::scale, RasterSurface::kMinScale, RasterSurface::kMaxPrintScale}},
    {"size", "SIZE",
     "With --png, a print's side: 60cm, 600mm, 24in, 7087px, or a paper for its shorter "
     "side (A4 to A0, Letter, Tabloid); at most 32000 pixels.",
     Use(FrontEnd::kPng), false, &ProgramOptions::size},
    {"ppi", "N",
     "With --size, N pixels per inch, from 10 to 2400 (300), kept in the PNG.",
     Use(FrontEnd::kPng), false, Number{&ProgramOptions::ppi, 10, 2400}},
    {"steps", "N",
     "With --png, only the figure's first N discs, from 0 to 500000: a frame of its "
     "unfolding.",
     Use(FrontEnd::kPng), false, Number{&ProgramOptions::steps, 0, 500000, true}},
    {"watch", "SECONDS",
     "Watch each figure paint itself over SECONDS, from 0.5 to 600 (the screensaver's: "
     "10, the video's: 5).",
     Use(FrontEnd::kWindow) | Use(FrontEnd::kScreensaver) | Use(FrontEnd::kVideo), false,
     Number{&ProgramOptions::watch, ShowPace::kLeastWatchSeconds, ShowPace::kMostWatchSeconds}},
    {"hold", "SECONDS",
     "With --video, show the whole figure SECONDS more at the end, from 0 to 600 "
     "(2).",
     Use(FrontEnd::kVideo), false, Number{&ProgramOptions::hold, 0, 600}},
    {"fps", "N", "With --video, N frames a second, from 1 to 120, a GIF's to 100 (30).",
     Use(FrontEnd::kVideo), false, Number{&ProgramOptions::fps, 1, 120, true}},
    {"format", "NAME",
     "With --video, the format whatever the name's ending: mp4, webm, gif, apng or mkv.",
     Use(FrontEnd::kVideo), false, &ProgramOptions::format},
    {"full-screen", nullptr, "Show the figure alone on the whole screen; Esc or F11 goes back.",
     Use(FrontEnd::kWindow), false, &ProgramOptions::full_screen},
    {"slideshow", "SECONDS",
     "Paint a new figure SECONDS after the last is complete, from 1 to 86400 (the screensaver's: 5).",
     Use(FrontEnd::kWindow) | Use(FrontEnd::kScreensaver), false, Number{&ProgramOptions::slideshow, ShowPace::kLeastSlideshowSeconds,
                                                                      ShowPace::kMostSlideshowSeconds}},
    {"favourites", nullptr,
     "Show only your favourite figures, in a shuffled order, where there are any: in the "
     "slideshow, and as a screensaver.",
     Use(FrontEnd::kWindow) | Use(FrontEnd::kScreensaver), false, &ProgramOptions::favourites},
    {"root", nullptr,
     "As a screensaver: paint figures on the root window, or on the window that "
     "XSCREENSAVER_WINDOW names.",
     Use(FrontEnd::kScreensaver), true, {}},
    {"window-id", "ID",
     "As a screensaver: paint figures on the X window ID (decimal or 0x hex), "
     "with --root or without.",
     Use(FrontEnd::kScreensaver), true, WindowId{&ProgramOptions::window_id}},
    {"show-code", nullptr,
     "As a screensaver: show each figure's code in a corner, to paint it again with "
     "--figure.",
     Use(FrontEnd::kScreensaver), false, &ProgramOptions::show_code},
    {"add-to-screensaver", nullptr,
     "Add tavelune to your list of xscreensaver's screensavers (~/.xscreensaver), "
     "keeping everything else in it as it is.",
     Use(FrontEnd::kAddToScreensaver), true, {}},
};

std::string Dashed(const Option& option) { return std::string("--") + option.name; }

// A number as people write it: the fewest digits that say it, never an exponent.
std::string Shown(double n) {
  // The fixed format of the shortest round trip: 0.25 gives "0.25" and 2400 gives "2400". A number
  // too long for the buffer gives an empty string.
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, n, std::chars_format::fixed);
  return error == std::errc() ? std::string(text, end) : std::string();
}

std::string Trimmed(std::string_view text) {
  // The ASCII white space that isspace accepts in the C locale, tested without any locale.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A decimal number, with spaces around it or a sign before it, never in hex; read the same
// in every locale.
std::optional<double> NumberIn(std::string_view text) {
  std::string number = Trimmed(text);
  // from_chars does not take a leading '+', so it is dropped first.
  if (!number.empty() && number.front() == '+') number.erase(0, 1);
  double n = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
  // The whole text must be a number: "3s" or "0x10" stops early and is refused. "inf" and "nan"
  // get through here and are refused by the isfinite test in KeepValue.
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return n;
}

// No trimming and no sign: from_chars refuses '-' for an unsigned type, and a value too large for
// unsigned long is refused as out of range.
std::optional<unsigned long> WholeNumberIn(std::string_view text, int base) {
  unsigned long n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Compares the last four characters without regard to case, so "Figure.PNG" counts.
bool EndsWithPng(const std::string& value) {
  if (value.size() < 4) return false;
  std::string suffix = value.substr(value.size() - 4);
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return suffix == ".png";
}

// For example, --fps 2.5 gives: --fps takes a whole number from 1 to 120, not "2.5".
std::string NumberProblem(const Option& option, const Number& number, const std::string& value) {
  return Dashed(option) + (number.whole ? " takes a whole number from " : " takes a number from ") +
         Shown(number.min) + " to " + Shown(number.max) + ", not \"" + value + '"';
}

// Keeps an option's value where it belongs; says what is wrong with it, or nothing.
std::string KeepValue(const Option& option, const std::string& value, ProgramOptions& options) {
  // The kind of member the variant holds decides how the value is read. A monostate store keeps
  // nothing and falls through to success.
  if (auto* flag = std::get_if<bool ProgramOptions::*>(&option.store)) {
    options.*(*flag) = true;
  } else if (auto* member = std::get_if<std::string ProgramOptions::*>(&option.store)) {
    // "--png=" and the like are refused, because an empty name is no file.
    if (value.empty()) return Dashed(option) + " needs a value";
    options.*(*member) = value;
  } else if (auto* number = std::get_if<Number>(&option.store)) {
    const std::optional<double> n = NumberIn(value);
    // The number must be finite, inside the bounds, and whole where the option counts something;
    // --scale 0.2 and --steps 10.5 are both refused.
    if (!n || !std::isfinite(*n) || *n < number->min || *n > number->max || (number->whole && *n != std::floor(*n))) {
      return NumberProblem(option, *number, value);
    }
    options.*(number->member) = *n;
  } else if (auto* window = std::get_if<WindowId>(&option.store)) {
    // "0x1a" is read in base 16 as "1a"; a bare "0x" leaves nothing to read and is refused, and so
    // is window 0.
    const bool hex = value.size() > 1 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    const std::optional<unsigned long> id = WholeNumberIn(std::string_view(value).substr(hex ? 2 : 0), hex ? 16 : 10);
    if (!id || *id == 0) return Dashed(option) + " takes an X window's number, decimal or 0x hex, not \"" + value + '"';
    options.*(*window) = *id;
  } else if (auto* figure = std::get_if<std::optional<CodedFigure> ProgramOptions::*>(&option.store)) {
    // Only the file's name is kept, and `figure` stays unset; main reads the figure from the file.
    if (EndsWithPng(value)) {
      options.figure_file = value;  // read once the program has its image readers
      return {};
    }
    CodeFault fault = CodeFault::kNone;
    options.*(*figure) = tavelune::FigureNamed(value, &fault);
    // FigureNamed reports its fault through `fault`, and the message quotes the value as given.
    if (!(options.*(*figure))) return tavelune::CodeFaultMessage(fault, '"' + value + '"');
  }
  return {};
}

std::string OneDecimal(double n) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", n);
  return text;
}

// What is wrong with a print's size, scale and resolution together; nothing where they agree.
std::string PrintSizeProblem(const ProgramOptions& options) {
  // A scale above kMaxScale is a print scale, which only a full PNG takes: not a video and not a
  // frame cut short by --steps.
  const bool print_scale = options.scale && *options.scale > RasterSurface::kMaxScale;
  if (print_scale && options.front_end == FrontEnd::kVideo) return "--scale goes to 8 with --video";
  if (print_scale && options.steps) return "--steps goes with a --scale up to 8";
  // Without --size, --ppi alone is refused, and neither of them is fine.
  if (options.size.empty()) return options.ppi ? "--ppi goes with --size" : std::string();
  if (options.scale) return "--size does not go with --scale";
  if (options.steps) return "--steps does not go with --size";
  const std::optional<tavelune::PrintSize> size = tavelune::ParsePrintSize(options.size);
  if (!size) {
    return "--size takes a length (60cm, 600mm, 24in), pixels (7087px) or a paper (A4 to A0, Letter, Tabloid), not \"" +
           options.size + '"';
  }
  // The resolution falls back to kPrintPpi when --ppi is not given.
  const double ppi = options.ppi.value_or(tavelune::kPrintPpi);
  const long pixels = size->Pixels(ppi);
  if (pixels > RasterSurface::kMaxPrintSide) {
    // The largest side in centimetres is kMaxPrintSide / ppi × 2.54; at 300 pixels per inch a side
    // of 32000 pixels would be shown as 270.9 cm.
    return "--size " + options.size + " is " + std::to_string(pixels) + " pixels across at " + Shown(ppi) +
           " pixels per inch; the largest is " + std::to_string(RasterSurface::kMaxPrintSide) + " (" +
           OneDecimal(RasterSurface::kMaxPrintSide / ppi * 2.54) + " cm)";
  }
  // The smallest print is the surface at its least scale, kSize × kMinScale pixels.
  if (double(pixels) / RasterSurface::kSize < RasterSurface::kMinScale) {
    return "--size " + options.size + " is " + std::to_string(pixels) + " pixels across; the smallest is " +
           Shown(RasterSurface::kSize * RasterSurface::kMinScale);
  }
  return {};
}

// The front end the given options choose, and a word for any that does not go with it.
std::string ChooseFrontEnd(const std::vector<const Option*>& given, ProgramOptions& options, unsigned front_ends) {
  // The options come in the table's order, so a conflict is named the same way whatever the order
  // on the command line.
  const Option* chooser = nullptr;
  for (const Option* option : given) {
    if (!option->chooses) continue;
    // --root and --window-id together, as xscreensaver's preview gives them: the window wins.
    if (chooser && chooser->front_ends != option->front_ends) return Dashed(*option) + " does not go with " + Dashed(*chooser);
    chooser = option;
    options.front_end = static_cast<FrontEnd>(option->front_ends);
  }
  // Every option given must allow the chosen front end, which is the window when nothing chose
  // one. An option that does not allow it is refused against the chooser, or, with no chooser,
  // pointed to the first chooser in the table that it goes with. For example, --hold alone gives
  // "--hold goes with --video".
  for (const Option* option : given) {
    if (option->front_ends & Use(options.front_end)) continue;
    if (chooser) return Dashed(*option) + " does not go with " + Dashed(*chooser);
    for (const Option& other : kOptions) {
      if (other.chooses && (other.front_ends & option->front_ends & front_ends)) {
        return Dashed(*option) + " goes with " + Dashed(other);
      }
    }
  }
  return {};
}

// The option an argument names, and its value where it has one after '='; the names are
// the table's and help's and version's, each with one dash or two.
struct Named {
  std::string name;
  std::optional<std::string> value;
};
std::optional<Named> OptionNamed(const std::string& argument) {
  // A lone "-" is not an option, so it is left as a positional argument, which the parse then
  // refuses.
  if (argument.size() < 2 || argument[0] != '-' || argument == "--") return std::nullopt;
  // One dash or two give the same name, so "-png" is "--png".
  const std::string body = argument.substr(argument[1] == '-' ? 2 : 1);
  const std::size_t equals = body.find('=');
  // The value starts after the first '=': "--figure=a=b" gives the value "a=b".
  if (equals == std::string::npos) return Named{body, std::nullopt};
  return Named{body.substr(0, equals), body.substr(equals + 1)};
}

struct Parsed {
  std::vector<std::pair<const Option*, std::string>> given;  // in the order given
  // The names of unknown options, without their dashes, kept so that all of them can be told at
  // once.
  std::vector<std::string> unknown;
  std::vector<std::string> positional;
  bool help = false;
  bool version = false;
  std::string problem;
};

// A name is found only when its option allows one of `front_ends`; outside them it counts as
// unknown.
const Option* OptionCalled(const std::string& name, unsigned front_ends) {
  for (const Option& option : kOptions) {
    if (name == option.name && (option.front_ends & front_ends)) return &option;
  }
  return nullptr;
}

// Every argument read, as far as it can be: the unknown options all named at once, as the
// last fault of a value is.
Parsed Read(const std::vector<std::string>& arguments, unsigned front_ends) {
  Parsed parsed;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      // Everything after "--" is positional, even what looks like an option.
      parsed.positional.insert(parsed.positional.end(), arguments.begin() + long(i) + 1, arguments.end());
      break;
    }
    const std::optional<Named> named = OptionNamed(argument);
    if (!named) {
      parsed.positional.push_back(argument);
      continue;
    }
    const std::string& name = named->name;
    // Help and version are not in the table, so they are recognised by name here.
    const bool help = name == "h" || name == "?" || name == "help" || name == "help-all";
    const bool version = name == "v" || name == "version";
    const Option* option = OptionCalled(name, front_ends);
    if (!help && !version && !option) {
      parsed.unknown.push_back(name);
    } else if (!option || !option->value_name) {
      if (named->value) parsed.problem = "Unexpected value after '" + argument.substr(0, argument.find('=')) + "'";
      if (option) parsed.given.emplace_back(option, std::string());
      parsed.help |= help;
      parsed.version |= version;
    } else if (named->value) {
      parsed.given.emplace_back(option, *named->value);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken as the value even when it starts with a dash, so "--png -"
      // writes to standard output.
      parsed.given.emplace_back(option, arguments[++i]);
    } else {
      parsed.problem = "Missing value after '" + argument + "'";
    }
  }
  return parsed;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

// One line of the help, its description wrapped to 79 columns beside the names.
void AddHelpLine(std::string& help, const std::string& names, const std::string& description, std::size_t column) {
  constexpr std::size_t kWidth = 79;
  std::string line = "  " + names;
  std::size_t at = 0;
  while (at < description.size()) {
    // The first line starts with the names and the lines after it are blank; each is padded out to
    // the description's column.
    line.resize(column, ' ');
    std::size_t end = std::min(description.size(), at + (kWidth - column));
    if (end < description.size()) {
      // Breaks at the last space no later than the width that lies past the line's start; a word
      // longer than the width is cut at the width.
      const std::size_t space = description.rfind(' ', end);
      if (space != std::string::npos && space > at) end = space;
    }
    help += line + description.substr(at, end - at) + '\n';
    line.clear();
    at = end;
    while (at < description.size() && description[at] == ' ') ++at;
  }
}

}  // namespace

namespace {
// Null until SetComplaintSink is called; while it is null, messages go to standard error.
void (*complaint_sink)(const std::string&) = nullptr;
}  // namespace

void Complain(const std::string& what) {
  if (complaint_sink) return complaint_sink(what);
  std::fprintf(stderr, "tavelune: %s\n", what.c_str());
}

void SetComplaintSink(void (*sink)(const std::string& what)) { complaint_sink = sink; }

std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& arguments, unsigned front_ends) {
  auto refuse = [](const std::string& what) -> std::optional<ProgramOptions> {
    Complain(what + "; see --help");
    return std::nullopt;
  };
  const Parsed parsed = Read(arguments, front_ends);
  // Faults are told in a fixed order: a fault in reading first, then unknown options, then stray
  // arguments.
  if (!parsed.problem.empty()) return refuse(parsed.problem);
  if (parsed.unknown.size() == 1) return refuse("Unknown option '" + parsed.unknown.front() + "'");
  if (parsed.unknown.size() > 1) return refuse("Unknown options: " + Joined(parsed.unknown));
  if (!parsed.positional.empty()) return refuse("unexpected argument \"" + parsed.positional.front() + '"');
  ProgramOptions options;
  options.help = parsed.help;
  options.version = parsed.version;
  // Help and version end the parse here, so no other option is checked.
  if (options.help || options.version) {
    options.front_end = FrontEnd::kInfo;
    return options;
  }
  std::vector<const Option*> given;
  // Values are kept in table order, not command-line order, and `given` follows the same order.
  for (const Option& option : kOptions) {
    int times = 0;
    for (const auto& [named, value] : parsed.given) {
      if (named != &option) continue;
      // A second use of any option is refused, even with the same value.
      if (++times > 1) return refuse(Dashed(option) + " is given twice");
      if (const std::string wrong = KeepValue(option, value, options); !wrong.empty()) return refuse(wrong);
      given.push_back(&option);
    }
  }
  if (const std::string wrong = ChooseFrontEnd(given, options, front_ends); !wrong.empty()) return refuse(wrong);
  // The print checks run last, because they need the front end and every value already kept.
  if (const std::string wrong = PrintSizeProblem(options); !wrong.empty()) return refuse(wrong);
  return options;
}

std::string HelpText(unsigned front_ends) {
  std::vector<std::pair<std::string, std::string>> lines = {
      {"-h, --help", "Displays help on commandline options."},
      {"-v, --version", "Displays version information."},
  };
  for (const Option& option : kOptions) {
    if (!(option.front_ends & front_ends)) continue;
    lines.emplace_back(Dashed(option) + (option.value_name ? std::string(" <") + option.value_name + '>' : ""),
                       option.description);
  }
  std::size_t column = 0;
  // Five columns past the longest names, so after the two leading spaces at least three spaces
  // separate the names from the description.
  for (const auto& [names, description] : lines) column = std::max(column, names.size() + 5);
  std::string help = "Usage: tavelune [options]\nPaints abstract figures.\n\nOptions:\n";
  for (const auto& [names, description] : lines) AddHelpLine(help, names, description, column);
  return help;
}

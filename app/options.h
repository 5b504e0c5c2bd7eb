#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figure/figure_code.h"

// The program's front ends. The options given choose one; without any, the window opens as
// it always has.
enum class FrontEnd : unsigned {
  kWindow = 1,
  kPng = 2,   // one figure into a file, no window and no display
  kInfo = 4,  // --help, --version
  kScreensaver = 8,  // figures after figures in a window of another program's, or the root
  kAddToScreensaver = 16,  // tavelune into the user's list of xscreensaver's screensavers
  kVideo = 32,  // a figure's unfolding into a video file, no window and no display
};

// What the command line asked for, read and checked.
struct ProgramOptions {
  FrontEnd front_end = FrontEnd::kWindow;
  bool help = false;
  bool version = false;
  std::string png;
  std::optional<tavelune::CodedFigure> figure;
  std::string figure_file;  // a PNG that names the figure, read once the program has its image readers
  bool favourites = false;
  std::optional<double> scale;
  std::string size;               // a print's side, as ParsePrintSize reads it
  std::optional<double> ppi;
  std::optional<double> steps;
  std::string video;
  std::string format;
  std::optional<double> hold;
  std::optional<double> fps;
  std::optional<double> watch;
  bool full_screen = false;
  std::optional<double> slideshow;
  std::optional<unsigned long> window_id;
  bool show_code = false;
};

// Reads the program's options, one dash or two, a value after the name or after '=', as
// Unix programs of the kind take them; the first argument is the program's own name. Options
// for front ends other than `front_ends` are unknown. Bad arguments are told on standard
// error and give nothing.
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& arguments,
                                                  unsigned front_ends = ~0u);

// What --help prints: the options for `front_ends`.
std::string HelpText(unsigned front_ends = ~0u);

// Writes a message for the user on standard error, after the program's name; or gives it to
// `sink`, where a program without standard error has set one.
void Complain(const std::string& what);
void SetComplaintSink(void (*sink)(const std::string& what));


/*
 * Starts the Windows program: the wide command line is turned into narrow strings, the environment
 * is checked, and then one of four paths is taken. If the executable's name ends in .scr, the
 * arguments are read as a screensaver's and RunScreensaver takes over. Otherwise ProgramOptions
 * choose between information text, PNG output and the window, whose message loop runs until the
 * window quits. A figure given as a PNG file is read before the front end is chosen, so every
 * front end receives it in options.figure.
 */
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/options.h"
#include "app/png_run.h"
#include "keeping/windows_text.h"
#include "runtime/runtime.h"
#include "surface/kernel_paths.h"
#include "windows/console.h"
#include "windows/figure_file.h"
#include "windows/form1.h"
#include "windows/screensaver.h"

namespace {

// The front ends offered here; the same mask goes to ParseProgramOptions and to HelpText, so help
// lists only what can be parsed.
constexpr unsigned kFrontEnds =
    unsigned(FrontEnd::kWindow) | unsigned(FrontEnd::kPng) | unsigned(FrontEnd::kInfo);

std::vector<std::string> Arguments() {
  int count = 0;
  // The first element is the program's own path, so a user's first argument lands at index 1,
  // which ReadSaverArguments relies on.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  // Freed only after every argument is narrowed, because the wide strings live inside this one
  // allocation.
  LocalFree(wide);
  return arguments;
}

// Installed as tavelune.scr, the program is the screensaver Windows runs.
bool NamedAsScreensaver() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
  // The last four characters are compared without regard to case, so both "tavelune.SCR" and
  // "tavelune.scr" count; n > 4 requires a name before the extension.
  return n > 4 && _wcsicmp(path + n - 4, L".scr") == 0;
}

int RunInfo(const ProgramOptions& options) {
  if (options.help) {
    std::printf("%s", HelpText(kFrontEnds).c_str());
  } else {
    std::printf("tavelune %s\n%s\n", TAVELUNE_VERSION, tavelune::DescribeKernelPaths().c_str());
  }
  return Flushed(kExitOk);
}

int RunWindow(HINSTANCE instance, const ProgramOptions& options, int show) {
  Form1::Register(instance);
  Form1 form(instance);
  if (!form.Open({options.figure, options.watch, options.slideshow, options.full_screen}, show)) {
    Complain("the window could not be opened");
    return kExitFailed;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // A message taken by TranslateKeys is neither translated nor dispatched.
    if (form.TranslateKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return kExitOk;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  UseParentConsole();
  const std::vector<std::string> arguments = Arguments();
  // The environment is checked before anything else, including the screensaver path.
  if (const std::string problem = tavelune::EnvironmentProblem(); !problem.empty()) {
    Complain(problem);
    return kExitBadArguments;
  }
  if (NamedAsScreensaver()) {
    const std::optional<SaverRequest> request = ReadSaverArguments(arguments);
    if (!request) return kExitBadArguments;
    tavelune::ChooseKernelPathsInBackground();
    return RunScreensaver(instance, *request);
  }
  std::optional<ProgramOptions> options = ParseProgramOptions(arguments, kFrontEnds);
  if (!options) return kExitBadArguments;
  if (options->favourites) {
    Complain("--favourites: tavelune for Windows keeps no favourites yet; see --help");
    return kExitBadArguments;
  }
  if (!options->figure_file.empty()) {
    std::string why;
    if (!(options->figure = FigureOfPngFile(options->figure_file, &why))) {
      Complain(why);
      return kExitBadArguments;
    }
  }
  // Info returns before ChooseKernelPathsInBackground is called, so it describes the kernel paths
  // without that call having run.
  if (options->front_end == FrontEnd::kInfo) return RunInfo(*options);
  tavelune::ChooseKernelPathsInBackground();
  if (options->front_end == FrontEnd::kPng) return RunPng(*options);
  return RunWindow(instance, *options, show);
}

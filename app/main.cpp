/*
 * Reads and checks the command line, then runs the one front end that the options chose. A figure
 * named by a PNG file is read here, before any front end starts, so a bad file ends the program
 * with the bad-arguments status like any other bad option. Work that only some front ends need is
 * set going before the dispatch: kernel paths are chosen in the background for those that paint,
 * and unfinished outputs are cleaned up on a signal for those that write files.
 */
#include <QFile>
#include <csignal>

#include "app/application.h"
#include "app/exit_status.h"
#include "app/no_window.h"
#include "app/options.h"
#include "app/png_run.h"
#include "app/qt_arguments.h"
#include "app/termination.h"
#include "image/figure_image.h"
#include "runtime/runtime.h"
#include "surface/kernel_paths.h"

int main(int argc, char* argv[]) {
  // The parse sees the arguments as WithoutQtArguments gives them; the front ends below still get
  // argc and argv as they came.
  std::optional<ProgramOptions> options = ParseProgramOptions(WithoutQtArguments(argc, argv));
  if (!options) return kExitBadArguments;
  // A problem with the environment is told like a bad option, with status 2.
  if (const std::string problem = tavelune::EnvironmentProblem(); !problem.empty()) {
    Complain(problem);
    return kExitBadArguments;
  }
  if (!options->figure_file.empty()) {
    QString why;
    // The PNG's figure replaces any --figure code; an empty result means the file named no figure,
    // and `why` says what went wrong.
    if (!(options->figure = FigureOfPng(QFile::decodeName(options->figure_file.c_str()), &why))) {
      Complain(why.toStdString());
      return kExitBadArguments;
    }
  }
  // A reader that has gone makes a write fail with EPIPE, told as any failure to write, rather
  // than ending the program silently.
  std::signal(SIGPIPE, SIG_IGN);
  const FrontEnd front_end = options->front_end;
  // Info and adding to the screensaver paint nothing, so no kernel paths are chosen for them.
  if (front_end == FrontEnd::kWindow || front_end == FrontEnd::kPng || front_end == FrontEnd::kScreensaver ||
      front_end == FrontEnd::kVideo) {
    tavelune::ChooseKernelPathsInBackground();
  }
  // Only these front ends write output files that a signal could leave half written.
  if (front_end == FrontEnd::kPng || front_end == FrontEnd::kVideo || front_end == FrontEnd::kAddToScreensaver) {
    RemoveUnfinishedOutputsOnTerminationSignals();
  }
  switch (options->front_end) {
    case FrontEnd::kInfo: return RunInfo(argc, argv, *options);
    case FrontEnd::kPng: return RunPng(*options);
    case FrontEnd::kVideo: return RunVideo(argc, argv, *options);
    case FrontEnd::kScreensaver: return RunScreensaverFrontEnd(argc, argv, *options);
    case FrontEnd::kAddToScreensaver: return RunAddToScreensaver(argc, argv);
    // The window is the default front end and is run after the switch.
    case FrontEnd::kWindow: break;
  }
  return RunWindow(argc, argv, *options);
}

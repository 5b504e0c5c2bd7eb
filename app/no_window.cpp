/*
 * Runs the front ends that need only a QCoreApplication and no display: help or version, a video
 * file, and adding tavelune to xscreensaver's list. Each one makes the core application, names it,
 * does its work, and returns a status from ExitStatus, with its messages on standard error through
 * Complain. VideoFormatAskedFor picks the video format from --format or from the file's name, and
 * tells the user why when there is none.
 */
#include "app/no_window.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "app/application.h"
#include "app/exit_status.h"
#include "app/png_run.h"
#include "app/terminal_progress.h"
#include "figure/figure_code.h"
#include "screensaver/screensaver_list.h"
#include "surface/kernel_paths.h"
#include "video/video_file.h"
#include "video/video_format.h"

namespace {

// Used as the --video file name, it means standard output.
constexpr char kStandardOutput[] = "-";

// Every message here is translated under the "CommandLine" context.
QString Tr(const char* text) { return QCoreApplication::translate("CommandLine", text); }

// The qualified name is needed because this overload hides the global Complain that takes a
// std::string.
void Complain(const QString& what) { ::Complain(what.toStdString()); }

// The format the options ask for: --format's, or the name's; nothing, and the user told why,
// where there is none.
const tavelune::VideoFormat* VideoFormatAskedFor(const ProgramOptions& options) {
  // The list of suffixes is only used in the messages below.
  const QString suffixes = QString::fromStdString(tavelune::VideoSuffixes());
  if (!options.format.empty()) {
    QString name = QString::fromStdString(options.format);
    // A leading dot is dropped, so ".mp4" and "mp4" name the same format; the message still quotes
    // the value as the user gave it.
    if (name.startsWith('.')) name.remove(0, 1);
    const tavelune::VideoFormat* format = tavelune::VideoFormatNamed(name.toStdString());
    if (!format) Complain(Tr("--format takes one of %1, not \"%2\"").arg(suffixes, QString::fromStdString(options.format)));
    return format;
  }
  // Standard output has no file name whose ending could say the format.
  if (options.video == kStandardOutput) {
    Complain(Tr("--video - needs --format to say which kind of video: one of %1").arg(suffixes));
    return nullptr;
  }
  const tavelune::VideoFormat* format = tavelune::VideoFormatOfPath(options.video);
  if (!format) Complain(Tr("%1 is not the name of a video that tavelune writes: name it %2, or give --format").arg(QFile::decodeName(options.video.c_str()), suffixes));
  return format;
}

}  // namespace

int RunInfo(int argc, char** argv, const ProgramOptions& options) {
  QCoreApplication app(argc, argv);
  NameApplication();
  // Help wins where both --help and --version are given.
  if (options.help) {
    std::printf("%s", HelpText().c_str());
  } else {
    std::printf("%s %s\n%s\n", qPrintable(QCoreApplication::applicationName()),
                qPrintable(QCoreApplication::applicationVersion()), tavelune::DescribeKernelPaths().c_str());
  }
  return Flushed(kExitOk);
}

int RunVideo(int argc, char** argv, const ProgramOptions& options) {
  QCoreApplication app(argc, argv);
  NameApplication();
  tavelune::VideoRequest request;
  request.format = VideoFormatAskedFor(options);
  if (!request.format) return kExitBadArguments;
  // Each option that is not given leaves the request's own default.
  request.scale = options.scale.value_or(request.scale);
  request.watch_seconds = options.watch.value_or(request.watch_seconds);
  request.hold_seconds = options.hold.value_or(request.hold_seconds);
  // The options allow only whole numbers for --fps, so the cast loses nothing.
  request.fps = static_cast<int>(options.fps.value_or(request.fps));
  // Each format has its own highest frame rate; for example, a format whose most_fps is 100
  // refuses --fps 120 even though the options allow it.
  if (request.fps > request.format->most_fps) {
    Complain(Tr("--fps %1 is more than a %2 shows: at most %3 frames a second")
                 .arg(request.fps)
                 .arg(request.format->name)
                 .arg(request.format->most_fps));
    return kExitBadArguments;
  }
  const std::optional<tavelune::CodedFigure> figure = TheFigureOrANewOne(options.figure);
  if (!figure) return kExitFailed;
  request.figure = *figure;
  // When the format needs even sides the video's side can differ from the figure's. This is only a
  // note: the run carries on.
  if (const int side = tavelune::VideoSide(request); side != tavelune::FigureSide(request.scale)) {
    Complain(Tr("%1 × %1 pixels rounded to %2 × %2, as %3 needs even sides")
                 .arg(tavelune::FigureSide(request.scale))
                 .arg(side)
                 .arg(request.format->name));
  }
  TerminalProgress progress;
  const tavelune::VideoOutcome outcome =
      tavelune::WriteVideo(request, options.video, [&](long done, long total) {
        progress.Show(done, total);
        return true;
      });
  // The bar is ended whatever the outcome, before the outcome is told.
  progress.End();
  if (outcome.result != tavelune::VideoOutcome::kWritten) {
    Complain(QString::fromLocal8Bit(outcome.message.c_str()));
    return kExitFailed;
  }
  // When the video goes to standard output its code is not printed, because it would be mixed into
  // the video's bytes.
  if (options.video != kStandardOutput) std::printf("%s\n", request.figure.Code().c_str());
  return Flushed(kExitOk);
}

int RunAddToScreensaver(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  NameApplication();
  const ScreensaverListing listing = AddTaveluneToScreensavers();
  // When the listing fails, its message says why and goes to standard error; when it succeeds, the
  // message goes to standard output.
  if (!listing.ok) {
    Complain(listing.message.toStdString());
    return kExitFailed;
  }
  std::printf("%s\n", qPrintable(listing.message));
  return Flushed(kExitOk);
}

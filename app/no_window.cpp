#include "app/no_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/exit_status.h"
#include "app/terminal_progress.h"
#include "figure/figure_code.h"
#include "figure/figure_picture.h"
#include "figure/unfolding_figure.h"
#include "image/figure_image.h"
#include "image/png_file.h"
#include "image/print_png.h"
#include "image/print_size.h"
#include "runtime/runtime.h"
#include "screensaver/screensaver_list.h"
#include "surface/kernel_paths.h"
#include "surface/raster_surface.h"
#include "video/video_file.h"
#include "video/video_format.h"

using tavelune::RasterSurface;
using tavelune::Status;

namespace {

constexpr char kStandardOutput[] = "-";

QString Tr(const char* text) { return QCoreApplication::translate("CommandLine", text); }

// Standard output could lose what was printed (a full disk, a closed pipe): that is a failure too.
int Flushed(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Complain(Tr("cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return kExitFailed;
  }
  return status;
}

// A name that asks for another format than PNG is refused rather than given PNG data under a
// misleading name: whatever this system's image writers are, every usual image or video
// suffix. Pipes, devices and names without a suffix, or with one no format claims, take PNG.
QString WrongFormat(const QString& path) {
  static const QByteArrayList kOtherFormats = {"jpg",  "jpeg", "jpe", "jfif", "gif", "bmp", "dib", "tif",  "tiff",
                                               "webp", "ico",  "cur", "ppm",  "pgm", "pbm", "pnm", "xpm",  "xbm",
                                               "svg",  "svgz", "avif", "heic", "heif", "jxl", "jp2", "tga", "qoi"};
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  if (suffix.isEmpty() || suffix == "png") return {};
  if (!kOtherFormats.contains(suffix) && !QImageWriter::supportedImageFormats().contains(suffix) &&
      !tavelune::VideoFormatNamed(suffix.toStdString())) {
    return {};
  }
  return Tr("%1 would be a .%2 file, but tavelune writes PNG only: name it .png").arg(path, QString(suffix));
}

// The figure of the code given, or a new one from the clock, as the window's first figure is.
std::optional<tavelune::CodedFigure> TheFigureOrANewOne(const std::optional<tavelune::CodedFigure>& given) {
  if (given) return given;
  const tavelune::Runtime runtime = tavelune::ProcessRuntime();
  std::optional<tavelune::CodedFigure> figure;
  if (tavelune::NewFigure(runtime, {}, figure) == Status::kFailed || !figure) Complain(Tr("the random source could not be seeded from the clock"));
  return figure;
}

// The format the options ask for: --format's, or the name's; nothing, and the user told why,
// where there is none.
const tavelune::VideoFormat* VideoFormatAskedFor(const ProgramOptions& options) {
  const QString suffixes = QString::fromStdString(tavelune::VideoSuffixes());
  if (!options.format.isEmpty()) {
    QString name = options.format;
    if (name.startsWith('.')) name.remove(0, 1);
    const tavelune::VideoFormat* format = tavelune::VideoFormatNamed(name.toStdString());
    if (!format) Complain(Tr("--format takes one of %1, not \"%2\"").arg(suffixes, options.format));
    return format;
  }
  if (options.video == kStandardOutput) {
    Complain(Tr("--video - needs --format to say which kind of video: one of %1").arg(suffixes));
    return nullptr;
  }
  const tavelune::VideoFormat* format = tavelune::VideoFormatOfPath(QFile::encodeName(options.video).toStdString());
  if (!format) Complain(Tr("%1 is not the name of a video that tavelune writes: name it %2, or give --format").arg(options.video, suffixes));
  return format;
}

}  // namespace

int RunInfo(int argc, char** argv, const ProgramOptions& options) {
  QCoreApplication app(argc, argv);
  NameApplication();
  if (options.help) {
    std::printf("%s", qPrintable(HelpText()));
  } else {
    std::printf("%s %s\n%s\n", qPrintable(QCoreApplication::applicationName()),
                qPrintable(QCoreApplication::applicationVersion()), tavelune::DescribeKernelPaths().c_str());
  }
  return Flushed(kExitOk);
}

namespace {

// With --steps, a frame of the figure's unfolding: its first discs, as a watched figure shows them.
QString WriteUnfoldedPng(const tavelune::CodedFigure& figure, const ProgramOptions& options) {
  const std::unique_ptr<RasterSurface> surface =
      tavelune::PaintedFigure(figure, options.scale.value_or(1), static_cast<long>(*options.steps));
  return WritePng(FigureImage(*surface, figure.Code()), options.png);
}

// The whole figure, at its scale or as a print of a size, painted and written a band of rows
// at a time; 96 dots per inch at scale 1, as every PNG of a figure, or the print's own.
QString WriteWholePng(const tavelune::CodedFigure& figure, const ProgramOptions& options) {
  double scale = options.scale.value_or(1);
  double ppi = 0;
  if (const std::optional<tavelune::PrintSize> size = tavelune::ParsePrintSize(options.size.toStdString())) {
    ppi = options.ppi.value_or(tavelune::kPrintPpi);
    scale = double(size->Pixels(ppi)) / RasterSurface::kSize;
    if (size->in_pixels && !options.ppi) ppi = 0;  // pixels alone: a screen's resolution
  }
  if (ppi == 0) ppi = RasterSurface::kDotsPerInch * scale;
  const int dots_per_metre = static_cast<int>(std::lround(ppi / 0.0254));
  const std::string why =
      tavelune::WritePrintPng(figure, scale, dots_per_metre, QFile::encodeName(options.png).toStdString());
  if (why.empty()) return {};
  const QString shown = options.png == kStandardOutput ? Tr("standard output") : options.png;
  return Tr("Cannot write %1: %2").arg(shown, QString::fromLocal8Bit(why.c_str()));
}

}  // namespace

int RunPng(int argc, char** argv, const ProgramOptions& options) {
  QCoreApplication app(argc, argv);
  NameApplication();
  if (const QString wrong = WrongFormat(options.png); !wrong.isEmpty()) {
    Complain(wrong);
    return kExitBadArguments;
  }
  const std::optional<tavelune::CodedFigure> figure = TheFigureOrANewOne(options.figure);
  if (!figure) return kExitFailed;
  const std::string code = figure->Code();
  const bool toStandardOutput = options.png == kStandardOutput;
  const QString failure = options.steps ? WriteUnfoldedPng(*figure, options) : WriteWholePng(*figure, options);
  if (!failure.isEmpty()) {
    Complain(failure);
    return kExitFailed;
  }
  if (!toStandardOutput) std::printf("%s\n", code.c_str());
  return Flushed(kExitOk);
}

int RunVideo(int argc, char** argv, const ProgramOptions& options) {
  QCoreApplication app(argc, argv);
  NameApplication();
  tavelune::VideoRequest request;
  request.format = VideoFormatAskedFor(options);
  if (!request.format) return kExitBadArguments;
  request.scale = options.scale.value_or(request.scale);
  request.watch_seconds = options.watch.value_or(request.watch_seconds);
  request.hold_seconds = options.hold.value_or(request.hold_seconds);
  request.fps = static_cast<int>(options.fps.value_or(request.fps));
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
  if (const int side = tavelune::VideoSide(request); side != tavelune::FigureSide(request.scale)) {
    Complain(Tr("%1 × %1 pixels rounded to %2 × %2, as %3 needs even sides")
                 .arg(tavelune::FigureSide(request.scale))
                 .arg(side)
                 .arg(request.format->name));
  }
  TerminalProgress progress;
  const tavelune::VideoOutcome outcome =
      tavelune::WriteVideo(request, QFile::encodeName(options.video).toStdString(), [&](long done, long total) {
        progress.Show(done, total);
        return true;
      });
  progress.End();
  if (outcome.result != tavelune::VideoOutcome::kWritten) {
    Complain(QString::fromLocal8Bit(outcome.message.c_str()));
    return kExitFailed;
  }
  if (options.video != kStandardOutput) std::printf("%s\n", request.figure.Code().c_str());
  return Flushed(kExitOk);
}

int RunAddToScreensaver(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  NameApplication();
  const ScreensaverListing listing = AddTaveluneToScreensavers();
  if (!listing.ok) {
    Complain(listing.message);
    return kExitFailed;
  }
  std::printf("%s\n", qPrintable(listing.message));
  return Flushed(kExitOk);
}

#include "video/video_file.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "figure/unfolding_figure.h"
#include "surface/raster_surface.h"
#include "video/gif_palette.h"
#include "video/video_encoder.h"
#include "video/video_schedule.h"

namespace tavelune {
namespace {

// How many frames apart the GIF's palette looks at the unfolding.
constexpr long kPaletteFrameStride = 4;

std::string Reason(int error) { return std::strerror(error); }

// The frames of the request's unfolding, one after another, on a surface of their own.
class Frames {
 public:
  explicit Frames(const VideoRequest& request)
      : side_(VideoSide(request)),
        surface_(RasterSurface::kSize, RasterSurface::kSize, side_ / double(RasterSurface::kSize)),
        schedule_(UnfoldingFigure::kSteps, request.fps, request.watch_seconds, request.hold_seconds),
        figure_(request.figure) {}

  bool Start() {
    unfolding_ = std::make_unique<UnfoldingFigure>(figure_);
    return surface_.SetBackColor(ComposeColor(0, 0, 0)) == Status::kOk && surface_.SetFillSolid() == Status::kOk &&
           surface_.Clear() == Status::kOk;
  }
  const std::uint32_t* At(long frame) {
    unfolding_->PaintUpTo(schedule_.StepsAt(frame), surface_);
    return surface_.Bits();
  }
  int Side() const { return surface_.Width(); }
  std::size_t Pixels() const { return std::size_t(surface_.Width()) * surface_.Height(); }
  const VideoSchedule& Schedule() const { return schedule_; }

 private:
  int side_;
  RasterSurface surface_;
  VideoSchedule schedule_;
  CodedFigure figure_;
  std::unique_ptr<UnfoldingFigure> unfolding_;
};

// The file a path names once every symbolic link is followed; where the last link dangles,
// the file it names, which is then made.
std::string Resolved(std::string path) {
  for (int links = 0; links < 40; ++links) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) break;
    const std::string next(target, static_cast<std::size_t>(n));
    const std::size_t slash = path.find_last_of('/');
    path = next.front() == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Every frame into `sink`; the GIF's palette chosen first from the frames it will show.
VideoOutcome Encode(const VideoRequest& request, const VideoSink& sink, const VideoProgress& progress) {
  Frames frames(request);
  const long total = frames.Schedule().Frames();
  GifPalette palette;
  std::vector<std::uint8_t> indices;
  const bool indexed = std::string_view(request.format->encoder) == "gif";
  if (indexed) {
    if (!frames.Start()) return {VideoOutcome::kFailed, "the surface could not be prepared"};
    const long last = frames.Schedule().UnfoldingFrames();
    for (long frame = 0; frame <= last; frame += kPaletteFrameStride) palette.Count(frames.At(frame), frames.Pixels());
    palette.Count(frames.At(last), frames.Pixels());
    palette.Choose();
    indices.resize(frames.Pixels());
  }
  if (!frames.Start()) return {VideoOutcome::kFailed, "the surface could not be prepared"};
  VideoEncoder encoder;
  VideoEncoder::Settings settings;
  settings.format = request.format;
  settings.width = settings.height = frames.Side();
  settings.fps = request.fps;
  settings.code = request.figure.Code();
  settings.palette = palette.Colours().data();
  if (std::string failure = encoder.Open(settings, sink); !failure.empty()) return {VideoOutcome::kFailed, failure};
  for (long frame = 0; frame < total; ++frame) {
    const std::uint32_t* pixels = frames.At(frame);
    if (indexed) palette.Map(pixels, frames.Pixels(), indices.data());
    if (std::string failure = encoder.Add(pixels, indices.data()); !failure.empty()) {
      return {VideoOutcome::kFailed, failure};
    }
    if (progress && !progress(frame + 1, total)) return {VideoOutcome::kCancelled, {}};
  }
  if (std::string failure = encoder.Finish(); !failure.empty()) return {VideoOutcome::kFailed, failure};
  return {};
}

VideoOutcome Failed(const std::string& shown, const std::string& why) {
  return {VideoOutcome::kFailed, "Cannot write " + shown + ": " + why};
}

VideoOutcome InPlace(const VideoRequest& request, int fd, const std::string& shown, const VideoProgress& progress) {
  if (!request.format->streams) {
    return Failed(shown, std::string("a .") + request.format->suffix +
                             " video is complete only once it can go back to its start: write it to a file");
  }
  VideoOutcome outcome = Encode(request, VideoSink{fd, false, {}}, progress);
  if (outcome.result == VideoOutcome::kFailed) outcome.message = Failed(shown, outcome.message).message;
  return outcome;
}

// The permissions a new file is made with: those of the file it replaces, or the usual.
mode_t NewFileMode(const std::string& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

VideoOutcome Whole(const VideoRequest& request, const std::string& target, const std::string& shown,
                   const VideoProgress& progress) {
  std::string name = target.substr(target.find_last_of('/') + 1);
  std::string temporary = FolderOf(target) + "/." + name + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Failed(shown, Reason(errno));
  VideoOutcome outcome = Encode(request, VideoSink{fd, true, temporary}, progress);
  if (outcome.result == VideoOutcome::kWritten) {
    if (::fchmod(fd, NewFileMode(target)) != 0 || ::fsync(fd) != 0) outcome = {VideoOutcome::kFailed, Reason(errno)};
  }
  if (::close(fd) != 0 && outcome.result == VideoOutcome::kWritten) outcome = {VideoOutcome::kFailed, Reason(errno)};
  if (outcome.result == VideoOutcome::kWritten && ::rename(temporary.c_str(), target.c_str()) != 0) {
    outcome = {VideoOutcome::kFailed, Reason(errno)};
  }
  if (outcome.result != VideoOutcome::kWritten) ::unlink(temporary.c_str());
  if (outcome.result == VideoOutcome::kFailed) outcome.message = Failed(shown, outcome.message).message;
  return outcome;
}

}  // namespace

int FigureSide(double scale) {
  return static_cast<int>(std::nearbyint(RasterSurface::kSize * std::clamp(scale, RasterSurface::kMinScale,
                                                                            RasterSurface::kMaxScale)));
}

int VideoSide(const VideoRequest& request) {
  const int side = FigureSide(request.scale);
  return request.format && request.format->even_sides ? side + side % 2 : side;
}

VideoOutcome WriteVideo(const VideoRequest& request, const std::string& path, const VideoProgress& progress) {
  if (path == "-") return InPlace(request, STDOUT_FILENO, "standard output", progress);
  const std::string target = Resolved(path);
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Failed(path, Reason(errno));
    VideoOutcome outcome = InPlace(request, fd, path, progress);
    ::close(fd);
    return outcome;
  }
  return Whole(request, target, path, progress);
}

}  // namespace tavelune

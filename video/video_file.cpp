/*
 * Writes a figure's unfolding as a video. WriteVideo opens the destination through SafeOutput,
 * refuses a format that must seek back when the destination cannot, and passes the descriptor to
 * Encode; it commits only after a fully written video. Frames owns a surface and a schedule, and
 * repaints the unfolding up to the step count each frame index maps to. For a GIF, Encode runs the
 * unfolding twice: first sampling frames to count colours and choose one palette, then mapping and
 * encoding every frame.
 */
#include "video/video_file.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "figure/figure_picture.h"
#include "figure/unfolding_figure.h"
#include "keeping/safe_output.h"
#include "surface/raster_surface.h"
#include "video/gif_palette.h"
#include "video/video_encoder.h"
#include "video/video_schedule.h"

namespace tavelune {
namespace {

// How many frames apart the GIF's palette looks at the unfolding.
constexpr long kPaletteFrameStride = 4;

// The frames of the request's unfolding, one after another, on a surface of their own.
class Frames {
 public:
  explicit Frames(const VideoRequest& request)
      : side_(VideoSide(request)),
        surface_(FigureSurface(side_ / double(RasterSurface::kSize))),
        schedule_(UnfoldingFigure::kSteps, request.fps, request.watch_seconds, request.hold_seconds),
        figure_(request.figure) {}

  // From the first frame again, on a black surface.
  void Start() {
    // A fresh unfolding restarts at the first step, and clearing the surface keeps the palette
    // pass's last frame from showing under the second pass.
    unfolding_ = std::make_unique<UnfoldingFigure>(figure_);
    (void)surface_->Clear();
  }
  const std::uint32_t* At(long frame) {
    // The returned pointer is the surface's own buffer, so the next At call overwrites the pixels
    // it points to.
    unfolding_->PaintUpTo(schedule_.StepsAt(frame), *surface_);
    return surface_->Bits();
  }
  int Side() const { return surface_->Width(); }
  std::size_t Pixels() const { return std::size_t(surface_->Width()) * surface_->Height(); }
  const VideoSchedule& Schedule() const { return schedule_; }

 private:
  int side_;
  std::unique_ptr<RasterSurface> surface_;
  VideoSchedule schedule_;
  CodedFigure figure_;
  std::unique_ptr<UnfoldingFigure> unfolding_;
};

// Every frame into `sink`; the GIF's palette chosen first from the frames it will show.
VideoOutcome Encode(const VideoRequest& request, const VideoSink& sink, const VideoProgress& progress) {
  Frames frames(request);
  const long total = frames.Schedule().Frames();
  GifPalette palette;
  std::vector<std::uint8_t> indices;
  const bool indexed = std::string_view(request.format->encoder) == "gif";
  if (indexed) {
    frames.Start();
    const long last = frames.Schedule().UnfoldingFrames();
    // Counts every fourth frame up to the last unfolding frame: with a last of 150, frames 0, 4,
    // …, 148; the next line adds frame 150, which the stride skipped.
    for (long frame = 0; frame <= last; frame += kPaletteFrameStride) palette.Count(frames.At(frame), frames.Pixels());
    palette.Count(frames.At(last), frames.Pixels());
    palette.Choose();
    indices.resize(frames.Pixels());
  }
  frames.Start();
  VideoEncoder encoder;
  VideoEncoder::Settings settings;
  settings.format = request.format;
  settings.width = settings.height = frames.Side();
  settings.fps = request.fps;
  settings.code = request.figure.Code();
  // For formats other than GIF this points at the all-black colours of an unchosen palette, which
  // the encoder only reads on its palette path.
  settings.palette = palette.Colours().data();
  if (std::string failure = encoder.Open(settings, sink); !failure.empty()) return {VideoOutcome::kFailed, failure};
  for (long frame = 0; frame < total; ++frame) {
    const std::uint32_t* pixels = frames.At(frame);
    if (indexed) palette.Map(pixels, frames.Pixels(), indices.data());
    if (std::string failure = encoder.Add(pixels, indices.data()); !failure.empty()) {
      return {VideoOutcome::kFailed, failure};
    }
    // A cancel returns before Finish, so WriteVideo never commits the partial output.
    if (progress && !progress(frame + 1, total)) return {VideoOutcome::kCancelled, {}};
  }
  if (std::string failure = encoder.Finish(); !failure.empty()) return {VideoOutcome::kFailed, failure};
  return {};
}

VideoOutcome Failed(const std::string& shown, const std::string& why) {
  return {VideoOutcome::kFailed, "Cannot write " + shown + ": " + why};
}

}  // namespace

int FigureSide(double scale) {
  // The scale is clamped to the surface's limits before rounding, so the side stays within the
  // surface's range.
  return static_cast<int>(std::nearbyint(RasterSurface::kSize * std::clamp(scale, RasterSurface::kMinScale,
                                                                            RasterSurface::kMaxScale)));
}

int VideoSide(const VideoRequest& request) {
  const int side = FigureSide(request.scale);
  // An odd side is rounded up where the format needs even sides, so 1081 becomes 1082.
  return request.format && request.format->even_sides ? side + side % 2 : side;
}

VideoOutcome WriteVideo(const VideoRequest& request, const std::string& path, const VideoProgress& progress) {
  const std::string shown = path == "-" ? "standard output" : path;
  // A pipe with no reader yet is waited for as long as the progress does not cancel.
  const long total = VideoSchedule(UnfoldingFigure::kSteps, request.fps, request.watch_seconds, request.hold_seconds).Frames();
  bool cancelled = false;
  SafeOutput::Options options;
  // Records the cancel, so a failed Open can be told apart as a cancel rather than a failure.
  options.still_wanted = [&] { return !(cancelled = progress && !progress(0, total)); };
  SafeOutput output;
  if (!output.Open(path, options)) {
    return cancelled ? VideoOutcome{VideoOutcome::kCancelled, {}} : Failed(shown, output.Reason());
  }
  // A destination that is not replaced cannot be sought, so formats that do not stream are refused
  // before any frame is painted.
  if (!output.Replaces() && !request.format->streams) {
    return Failed(shown, std::string("a .") + request.format->suffix +
                             " video is complete only once it can go back to its start: write it to a file");
  }
  VideoOutcome outcome =
      Encode(request, VideoSink{output.Descriptor(), output.Replaces(), output.ReadablePath()}, progress);
  if (outcome.result == VideoOutcome::kWritten && !output.Commit()) return Failed(shown, output.Reason());
  // Encode's failures get the same "Cannot write" prefix as the ones here.
  if (outcome.result == VideoOutcome::kFailed) outcome.message = Failed(shown, outcome.message).message;
  return outcome;
}

}  // namespace tavelune

#include "video/video_encoder.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "figure/figure_code.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace tavelune {
namespace {

constexpr int kIoBufferBytes = 1 << 16;

std::string Said(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0xffffffff) {
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return crc;
}

std::string Big32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The code where the muxer has no metadata of its own: a PNG text chunk after the header's
// first chunk, or a GIF comment after the screen's description and colour table.
std::vector<std::uint8_t> PngTextChunk(const std::string& code) {
  const std::string body = std::string("tEXt") + kFigureCodeKey + '\0' + code;
  const auto crc = ~Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  return BytesOf(Big32(static_cast<std::uint32_t>(body.size() - 4)) + body + Big32(crc));
}

std::vector<std::uint8_t> GifComment(const std::string& code) {
  const std::string text = std::string(kFigureCodeKey) + ' ' + code;  // well under a sub-block's 255 bytes
  return BytesOf(std::string("\x21\xfe") + static_cast<char>(text.size()) + text + '\0');
}

// The bytes the muxer writes, to the sink, with the metadata block let in where it belongs.
// The muxer's own offsets stay as it counts them: a seek past the block is moved by its length.
struct Output {
  int fd = -1;
  int error = 0;  // errno of the first failure
  std::string_view muxer;
  std::vector<std::uint8_t> insert;
  std::vector<std::uint8_t> head;  // held until the place for `insert` is known
  std::size_t at = 0;              // where `insert` went, once it has
  bool inserted = true;

  bool WriteAll(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0 && error == 0) {
      const ssize_t n = ::write(fd, bytes, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error = n < 0 ? errno : EIO;
      if (n > 0) bytes += n, count -= static_cast<std::size_t>(n);
    }
    return error == 0;
  }

  // Where the block goes, once the head shows it; 0 while it does not yet.
  std::size_t Place() const {
    if (muxer == "apng") return 8 + 25;  // the signature and the image header
    if (head.size() < 13) return 0;
    const std::uint8_t flags = head[10];
    return 13 + ((flags & 0x80) ? std::size_t{3} << ((flags & 7) + 1) : 0);
  }

  bool Write(const std::uint8_t* bytes, std::size_t count) {
    if (inserted) return WriteAll(bytes, count);
    head.insert(head.end(), bytes, bytes + count);
    const std::size_t place = Place();
    if (place == 0 || head.size() < place) return true;
    inserted = true;
    at = place;
    return WriteAll(head.data(), place) && WriteAll(insert.data(), insert.size()) &&
           WriteAll(head.data() + place, head.size() - place);
  }

  bool Flush() {
    if (inserted) return error == 0;
    inserted = true;
    return WriteAll(head.data(), head.size());
  }

  static int WritePacket(void* opaque, std::uint8_t* bytes, int count) {
    auto& output = *static_cast<Output*>(opaque);
    return output.Write(bytes, static_cast<std::size_t>(count)) ? count : AVERROR(output.error);
  }

  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto& output = *static_cast<Output*>(opaque);
    const std::int64_t moved = output.at > 0 ? static_cast<std::int64_t>(output.insert.size()) : 0;
    if (whence == AVSEEK_SIZE) {
      struct stat status {};
      return ::fstat(output.fd, &status) == 0 ? status.st_size - moved : AVERROR(errno);
    }
    if (whence != SEEK_SET) return AVERROR(EINVAL);
    const std::int64_t to = offset + (offset >= static_cast<std::int64_t>(output.at) ? moved : 0);
    return ::lseek(output.fd, to, SEEK_SET) < 0 ? AVERROR(errno) : offset;
  }
};

// Frames larger than this many pixels are encoded without H.264's look-ahead and B-frames,
// which would hold a dozen frames and their interpolated planes: 4000 × 4000 takes 0.9 GB
// with them.
constexpr long kLargeFramePixels = 2160L * 2160;

// How each encoder is asked for a good picture quickly, on every core.
void EncoderOptions(std::string_view encoder, long pixels, AVDictionary** options) {
  if (encoder == "libx264") {
    av_dict_set(options, "crf", "18", 0);
    av_dict_set(options, "preset", "veryfast", 0);
    if (pixels > kLargeFramePixels) av_dict_set(options, "tune", "zerolatency", 0);
  } else if (encoder == "libvpx-vp9") {
    av_dict_set(options, "crf", "32", 0);
    av_dict_set(options, "b", "0", 0);
    av_dict_set(options, "deadline", "realtime", 0);
    av_dict_set(options, "cpu-used", "8", 0);
    av_dict_set(options, "row-mt", "1", 0);
    if (pixels > kLargeFramePixels) av_dict_set(options, "lag-in-frames", "0", 0);
  }
}

void MuxerOptions(std::string_view muxer, bool seekable, AVDictionary** options) {
  if (muxer == "mp4") {
    av_dict_set(options, "movflags", seekable ? "+faststart" : "+frag_keyframe+empty_moov+default_base_moof", 0);
  } else if (muxer == "gif") {
    av_dict_set(options, "loop", "0", 0);
  } else if (muxer == "apng") {
    av_dict_set(options, "plays", "0", 0);
  }
}

AVPixelFormat PixelFormat(std::string_view encoder) {
  if (encoder == "gif") return AV_PIX_FMT_PAL8;
  if (encoder == "apng" || encoder == "png") return AV_PIX_FMT_RGB24;
  return AV_PIX_FMT_YUV420P;
}

}  // namespace

struct VideoEncoder::State {
  Settings settings;
  Output output;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* convert = nullptr;
  std::int64_t next_pts = 0;

  ~State() {
    sws_freeContext(convert);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      if (format->pb) av_freep(&format->pb->buffer);
      avio_context_free(&format->pb);
      avformat_free_context(format);
    }
  }

  // The container's bytes into the sink, the code let in where the muxer has no metadata.
  bool OpenSink(const VideoSink& sink) {
    output.fd = sink.fd;
    output.muxer = settings.format->muxer;
    if (output.muxer == "apng") output.insert = PngTextChunk(settings.code);
    if (output.muxer == "gif") output.insert = GifComment(settings.code);
    output.inserted = output.insert.empty();
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (buffer) {
      format->pb = avio_alloc_context(buffer, kIoBufferBytes, 1, &output, nullptr, &Output::WritePacket,
                                      sink.seekable ? &Output::Seek : nullptr);
    }
    if (!format->pb) {
      av_free(buffer);
      return false;
    }
    format->pb->seekable = sink.seekable ? AVIO_SEEKABLE_NORMAL : 0;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (sink.seekable) format->url = av_strdup(sink.path.c_str());
    return true;
  }

  // The encoder at the frames' size and rate, in its pixel format, and the stream it feeds.
  std::string OpenCodec(const AVCodec& encoder) {
    AVCodecContext& c = *codec;
    c.width = settings.width;
    c.height = settings.height;
    c.time_base = AVRational{1, settings.fps};
    c.framerate = AVRational{settings.fps, 1};
    c.pix_fmt = PixelFormat(settings.format->encoder);
    c.thread_count = 0;  // every core
    if (c.pix_fmt == AV_PIX_FMT_YUV420P) {
      c.color_range = AVCOL_RANGE_MPEG;
      c.colorspace = AVCOL_SPC_BT709;
      c.color_primaries = AVCOL_PRI_BT709;
      c.color_trc = AVCOL_TRC_BT709;
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    EncoderOptions(settings.format->encoder, long(c.width) * c.height, &options);
    const int opened = avcodec_open2(&c, &encoder, &options);
    av_dict_free(&options);
    if (opened < 0) return std::string("the ") + settings.format->name + " encoder refused: " + Said(opened);
    if (const int copied = avcodec_parameters_from_context(stream->codecpar, &c); copied < 0) return Said(copied);
    stream->time_base = c.time_base;
    stream->avg_frame_rate = c.framerate;
    return {};
  }

  // The frame the encoder takes, and the conversion into it from the surface's pixels: BT.709
  // at video range for the lossy formats, exact for the others.
  std::string PrepareFrames() {
    const AVCodecContext& c = *codec;
    frame->format = c.pix_fmt;
    frame->width = c.width;
    frame->height = c.height;
    if (const int got = av_frame_get_buffer(frame, 0); got < 0) return Said(got);
    if (c.pix_fmt == AV_PIX_FMT_PAL8) return {};
    convert = sws_getContext(c.width, c.height, AV_PIX_FMT_RGB32, c.width, c.height, c.pix_fmt,
                             SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!convert) return "the frames could not be converted for the encoder";
    if (c.pix_fmt == AV_PIX_FMT_YUV420P) {
      const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
      sws_setColorspaceDetails(convert, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    return {};
  }

  // The sink's failure in the system's words, before FFmpeg's own.
  std::string Failure(int error) const { return output.error ? std::strerror(output.error) : Said(error); }

  // Every packet the encoder has ready, into the container.
  std::string Drain() {
    for (;;) {
      const int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
      if (got < 0) return Failure(got);
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (const int wrote = av_interleaved_write_frame(format, packet); wrote < 0) return Failure(wrote);
    }
  }
};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

std::string VideoEncoder::Open(const Settings& settings, const VideoSink& sink) {
  av_log_set_level(AV_LOG_QUIET);  // a failure is told once, in a sentence of ours
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.settings = settings;
  const VideoFormat& format = *settings.format;
  const AVCodec* codec = avcodec_find_encoder_by_name(format.encoder);
  if (!codec) return std::string("this system's FFmpeg has no ") + format.name + " encoder (" + format.encoder + ")";
  if (avformat_alloc_output_context2(&s.format, nullptr, format.muxer, nullptr) < 0 || !s.format) {
    return std::string("this system's FFmpeg cannot write ") + format.suffix + " files";
  }
  s.codec = avcodec_alloc_context3(codec);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  s.stream = avformat_new_stream(s.format, nullptr);
  if (!s.codec || !s.frame || !s.packet || !s.stream || !s.OpenSink(sink)) return Said(AVERROR(ENOMEM));
  if (std::string failure = s.OpenCodec(*codec); !failure.empty()) return failure;
  if (std::string failure = s.PrepareFrames(); !failure.empty()) return failure;
  av_dict_set(&s.format->metadata, "comment", settings.code.c_str(), 0);
  av_dict_set(&s.format->metadata, "title", ("tavelune " + settings.code).c_str(), 0);
  AVDictionary* muxing = nullptr;
  MuxerOptions(format.muxer, sink.seekable, &muxing);
  const int header = avformat_write_header(s.format, &muxing);
  av_dict_free(&muxing);
  return header < 0 ? s.Failure(header) : std::string();
}

std::string VideoEncoder::Add(const std::uint32_t* pixels, const std::uint8_t* indices) {
  State& s = *state_;
  if (const int writable = av_frame_make_writable(s.frame); writable < 0) return Said(writable);
  const int width = s.codec->width, height = s.codec->height;
  if (s.convert) {
    const std::uint8_t* source[1] = {reinterpret_cast<const std::uint8_t*>(pixels)};
    const int stride[1] = {width * 4};
    sws_scale(s.convert, source, stride, 0, height, s.frame->data, s.frame->linesize);
  } else {
    for (int y = 0; y < height; ++y) {
      std::memcpy(s.frame->data[0] + std::ptrdiff_t{y} * s.frame->linesize[0], indices + std::ptrdiff_t{y} * width,
                  static_cast<std::size_t>(width));
    }
    std::memcpy(s.frame->data[1], s.settings.palette, 256 * 4);
  }
  s.frame->pts = s.next_pts++;
  if (const int sent = avcodec_send_frame(s.codec, s.frame); sent < 0) return s.Failure(sent);
  return s.Drain();
}

std::string VideoEncoder::Finish() {
  State& s = *state_;
  if (const int sent = avcodec_send_frame(s.codec, nullptr); sent < 0) return s.Failure(sent);
  if (std::string failure = s.Drain(); !failure.empty()) return failure;
  if (const int ended = av_write_trailer(s.format); ended < 0) return s.Failure(ended);
  avio_flush(s.format->pb);
  if (!s.output.Flush() || s.format->pb->error < 0) return s.Failure(s.format->pb->error);
  return {};
}

}  // namespace tavelune

/*
 * Turns painted surfaces into Qt images and reads a figure's code back out of a PNG on disk.
 * ImageOf wraps a surface's pixels where they lie, and FigureImage copies them and adds the code
 * text and the resolution. FigureOfPng opens the path with OpenForReading and wraps the descriptor
 * in a DescriptorReader, which seeks over a regular file and reads through a pipe. It passes the
 * reader to FigureInPng and turns any fault it reports into a sentence.
 */
#include "image/figure_image.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image/png_code.h"
#include "image/print_png.h"

namespace {
}  // namespace

QImage ImageOf(const tavelune::RasterSurface& surface) {
  return QImage(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(), surface.Height(),
                QImage::Format_RGB32);
}

QImage FigureImage(const tavelune::RasterSurface& surface, const std::optional<std::string>& code) {
  // copy() detaches the pixels from the surface, so the returned image stays valid after the
  // surface is gone.
  QImage image = ImageOf(surface).copy();
  if (code) image.setText(kFigureCodeKey, QString::fromStdString(*code));
  const int dotsPerMetre = tavelune::SurfaceDotsPerMetre(surface.Scale());
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  return image;
}

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("FigureOfPng", text); }

// A file or a pipe, read front to back; a file's skips are seeks, a pipe's are reads.
class DescriptorReader final : public tavelune::ByteReader {
 public:
  DescriptorReader(int fd, bool seekable) : fd_(fd), seekable_(seekable) {}
  bool Read(void* to, std::size_t count) override {
    auto* at = static_cast<char*>(to);
    while (count > 0) {
      // Short reads are looped over and an interrupted read is retried.
      const ssize_t n = ::read(fd_, at, count);
      if (n < 0 && errno == EINTR) continue;
      // A zero return marks the end and fails the same way an error does, since exactly `count`
      // bytes are owed.
      if (n <= 0) return false;
      at += n;
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool Skip(std::uint64_t count) override {
    if (seekable_) {
      struct stat status {};
      const off_t at = ::lseek(fd_, 0, SEEK_CUR);
      // The remaining size is checked first because lseek past the end of a file succeeds, so a
      // truncated file would otherwise seem to have been skipped over.
      if (at < 0 || ::fstat(fd_, &status) != 0 || std::uint64_t(status.st_size - at) < count) return false;
      return ::lseek(fd_, static_cast<off_t>(count), SEEK_CUR) >= 0;
    }
    // A pipe cannot seek, so its bytes are read and dropped 16 KiB at a time.
    char buffer[1 << 14];
    for (; count > 0; count -= std::min<std::uint64_t>(count, sizeof buffer)) {
      if (!Read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof buffer)))) return false;
    }
    return true;
  }

 private:
  int fd_;
  bool seekable_;
};

// Opened without waiting for a pipe's writer: a pipe with none reads as empty.
int OpenForReading(const QString& path, struct stat& status) {
  // O_NONBLOCK keeps open from waiting on a FIFO that has no writer.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // Non-blocking mode is cleared at once so that later reads wait for data instead of failing.
  if (::fstat(fd, &status) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    // errno is restored after close so that the caller's strerror names the first failure, not one
    // from close.
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

// Read chunk by chunk for the text alone: the pixels are never decoded, however large.
std::optional<tavelune::CodedFigure> FigureOfPng(const QString& path, QString* why) {
  auto refuse = [why](const QString& reason) -> std::optional<tavelune::CodedFigure> {
    if (why) *why = reason;
    return std::nullopt;
  };
  struct stat status {};
  const int fd = OpenForReading(path, status);
  if (fd < 0) return refuse(Tr("%1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  // Directories, devices and sockets are refused before any byte is read.
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
    ::close(fd);
    return refuse(Tr("%1 is neither a file nor a pipe").arg(path));
  }
  DescriptorReader reader(fd, S_ISREG(status.st_mode));
  tavelune::PngCodeFault fault = tavelune::PngCodeFault::kNone;
  std::optional<tavelune::CodedFigure> figure = tavelune::FigureInPng(reader, &fault);
  ::close(fd);
  // A figure is returned only when FigureInPng reports no fault; every other case goes through
  // refuse.
  if (fault == tavelune::PngCodeFault::kNone) return figure;
  return refuse(QString::fromStdString(tavelune::PngCodeFaultMessage(fault, path.toStdString())));
}

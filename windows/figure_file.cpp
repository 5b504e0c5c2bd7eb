/*
 * Reads the figure code out of a PNG file by giving the PNG decoder a ByteReader backed by stdio,
 * and turns an open failure or decoding fault into a one-sentence reason.
 */
#include "windows/figure_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/png_code.h"
#include "keeping/windows_text.h"

namespace {

class FileReader final : public tavelune::ByteReader {
 public:
  explicit FileReader(std::FILE* file) : file_(file) {}
  bool Read(void* to, std::size_t count) override { return std::fread(to, 1, count, file_) == count; }
  // Refuses a count that runs past the file's end instead of seeking beyond it: it seeks to the
  // end to measure what is left, then back to at + count.
  bool Skip(std::uint64_t count) override {
    const long long at = _ftelli64(file_);
    if (at < 0 || _fseeki64(file_, 0, SEEK_END) != 0) return false;
    const long long end = _ftelli64(file_);
    return end >= at && std::uint64_t(end - at) >= count && _fseeki64(file_, at + (long long)count, SEEK_SET) == 0;
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::optional<tavelune::CodedFigure> FigureOfPngFile(const std::string& path, std::string* why) {
  std::FILE* file = _wfopen(Wide(path).c_str(), L"rb");
  if (!file) {
    // errno, as set by the failed _wfopen, names the reason, for example a missing file or a
    // refused access.
    if (why) *why = path + " cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  FileReader reader(file);
  tavelune::PngCodeFault fault = tavelune::PngCodeFault::kNone;
  std::optional<tavelune::CodedFigure> figure = tavelune::FigureInPng(reader, &fault);
  // The file is closed whether or not a figure was found; the reader is not used after this.
  std::fclose(file);
  if (!figure && why) *why = tavelune::PngCodeFaultMessage(fault, path);
  return figure;
}

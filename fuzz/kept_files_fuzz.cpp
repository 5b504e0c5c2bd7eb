// What tavelune reads back of the files a user keeps, from arbitrary bytes. The first byte
// chooses the reader: a PNG's code, a figure list, or xscreensaver's init file and the
// system's list (split at the first NUL). Nothing may crash, and each keeps its promise:
// - a code found in a PNG is one the PNG's text holds;
// - a list written back is every byte it read, and trimming keeps every line that is no entry;
// - tavelune added to xscreensaver's list changes nothing but one place in the file, and
//   adding it again changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "image/png_code.h"
#include "keeping/figure_list.h"
#include "screensaver/screensaver_list.h"

namespace {

// Says which promise was broken, then stops.
#define Check(holds)                                            \
  do {                                                          \
    if (!(holds)) {                                             \
      std::fprintf(stderr, "broken: %s (line %d)\n", #holds, __LINE__); \
      std::abort();                                             \
    }                                                           \
  } while (false)

class MemoryReader final : public tavelune::ByteReader {
 public:
  explicit MemoryReader(std::string_view bytes) : bytes_(bytes) {}
  bool Read(void* to, std::size_t count) override {
    if (count > bytes_.size() - at_) return false;
    std::memcpy(to, bytes_.data() + at_, count);
    at_ += count;
    return true;
  }
  bool Skip(std::uint64_t count) override {
    if (count > bytes_.size() - at_) return false;
    at_ += static_cast<std::size_t>(count);
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

void FuzzPng(std::string_view bytes) {
  MemoryReader reader(bytes);
  tavelune::PngCodeFault fault = tavelune::PngCodeFault::kNone;
  const auto figure = tavelune::FigureInPng(reader, &fault);
  Check(figure.has_value() == (fault == tavelune::PngCodeFault::kNone));
  if (figure) Check(bytes.find(tavelune::kFigureCodeKey) != std::string_view::npos);
}

void FuzzList(std::string_view text) {
  tavelune::FigureList list = tavelune::FigureList::Parse(text);
  Check(list.Text() == text || list.Text() == std::string(text) + "\n");
  const std::size_t damaged = list.DamagedLines().size();
  for (const tavelune::FigureEntry& entry : list.Entries()) Check(entry.code.size() == 18);
  // Merged into an empty list, then again: the second takes nothing, and what the first wrote
  // reads back as the same entries.
  tavelune::FigureList merged;
  merged.Merge(list);
  Check(merged.Merge(list).added == 0);
  Check(tavelune::FigureList::Parse(merged.Text()).Entries().size() == merged.Entries().size());
  list.KeepLast(1);
  Check(list.Entries().size() <= 1);
  Check(list.DamagedLines().size() == damaged);
}

void FuzzScreensaverList(std::string_view bytes) {
  const std::size_t nul = bytes.find('\0');
  const std::string init(bytes.substr(0, nul));
  const std::string system(nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1));
  const std::optional<std::string> listed = WithTaveluneListed(init, system);
  if (!listed) return;
  // The file is the old one with one run of bytes let in.
  const std::size_t prefix =
      std::mismatch(init.begin(), init.end(), listed->begin(), listed->end()).first - init.begin();
  const std::size_t suffix =
      std::mismatch(init.rbegin(), init.rend(), listed->rbegin(), listed->rend()).first - init.rbegin();
  Check(prefix + suffix >= init.size());
  Check(WithTaveluneListed(listed, system) == listed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: FuzzPng(rest); break;
    case 1: FuzzList(rest); break;
    default: FuzzScreensaverList(rest); break;
  }
  return 0;
}

#pragma once

#include <cstddef>

namespace tavelune {

// What the page asks of a list of figures it keeps, by number.
enum ListChange : int {
  kListRead = 0,
  kListAdd = 1,      // an entry, unless its code is listed
  kListRemove = 2,   // every entry of a code
  kListInsert = 3,   // an entry put back where it stood, as Undo does
  kListRetitle = 4,  // an entry's title
  kListNewest = 5,   // a figure shown, the newest of the last kRecentLength
  kListMerge = 6,    // another list's entries and damaged lines, as Import takes a file
};

// A list the page takes is at most this long: far more than anyone keeps, well within the
// engine's memory.
inline constexpr std::size_t kMostListBytes = std::size_t{4} << 20;

}  // namespace tavelune

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figure/figure_code.h"

namespace tavelune {

// A list of figures kept in plain text, one a line: a code, an ISO date and, after them, an
// optional title; `#` begins a comment. A person may read, edit and merge it. A line that is
// not an entry (a comment, a blank, a damaged code) is kept as it stands, in its place.
struct FigureEntry {
  std::string code;   // as the code format writes it: 18 characters, no separators
  std::string date;   // YYYY-MM-DD
  std::string title;  // may be empty
};

// The figures shown lately are kept to this many.
inline constexpr std::size_t kRecentLength = 200;

class FigureList {
 public:
  struct Line {
    std::optional<FigureEntry> entry;
    std::string text;  // the line as it stands, written back as it was
  };

  static FigureList Parse(std::string_view text);
  std::string Text() const;

  std::vector<FigureEntry> Entries() const;
  // The entries' figures, in order.
  std::vector<CodedFigure> Figures() const;
  // The lines that look meant as entries but whose code is no code, numbered from 1.
  std::vector<int> DamagedLines() const;
  bool Contains(std::string_view code) const;
  // Appends the entry, unless its code is listed already; whether it did.
  bool Add(const FigureEntry& entry);
  // The same, as the entry numbered `place` from 0 (before the entry there now, and after
  // the other lines before it); at the end past the last.
  bool Insert(const FigureEntry& entry, std::size_t place);
  // Takes every entry of the code away; whether there was one.
  bool Remove(std::string_view code);
  // Keeps only the last `count` entries, with every other line.
  void KeepLast(std::size_t count);
  // The entry as the newest of a list of figures shown: at the end, once, of the last `count`.
  void Newest(const FigureEntry& entry, std::size_t count);
  // The title of the code's entry, on one line and without blanks at its ends; whether it changed.
  bool Retitle(std::string_view code, std::string_view title);

  struct Merged {
    int added = 0;    // entries whose codes were not listed
    int damaged = 0;  // lines of the other list that are no entries, kept as they stand
  };
  // The other list's entries that are not listed here, and its damaged lines not here yet, at
  // the end, in their order; its comments and blanks are its own.
  Merged Merge(const FigureList& other);

 private:
  std::vector<Line> lines_;
};

}  // namespace tavelune

/*
 * Parses a text list line by line, keeping each line's exact text and, for a line that reads as an
 * entry, the entry as well; edits work on this line vector and Text joins the texts back. An entry
 * line holds a code that DecodeFigure accepts, stored in its Code() form, then a date of ISO
 * shape, then the rest as its title. Add, Insert and Merge refuse codes already listed. Remove,
 * KeepLast and Newest drop entry lines only and leave comments, blanks and damaged lines where
 * they stand.
 */
#include "keeping/figure_list.h"

#include <limits>

#include <algorithm>

#include "figure/figure_code.h"

namespace tavelune {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Takes the word up to the next blank and leaves `rest` trimmed, so once the code and date are
// taken, the rest is the title without blanks at its ends.
std::string_view NextWord(std::string_view& rest) {
  rest = Trimmed(rest);
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest = Trimmed(rest.substr(end));
  return word;
}

// Checks only the shape: ten characters, dashes at positions 4 and 7, digits everywhere else.
bool IsIsoDate(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
  for (std::size_t i = 0; i < date.size(); ++i) {
    if (i != 4 && i != 7 && (date[i] < '0' || date[i] > '9')) return false;
  }
  return true;
}

std::optional<FigureEntry> EntryOf(std::string_view line) {
  std::string_view rest = line;
  const std::string_view code = NextWord(rest);
  const std::string_view date = NextWord(rest);
  const std::optional<CodedFigure> figure = DecodeFigure(code);
  if (!figure || !IsIsoDate(date)) return std::nullopt;
  return FigureEntry{figure->Code(), std::string(date), std::string(rest)};
}

bool IsCommentOrBlank(std::string_view line) {
  line = Trimmed(line);
  return line.empty() || line.front() == '#';
}

}  // namespace

FigureList FigureList::Parse(std::string_view text) {
  FigureList list;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    list.lines_.push_back(Line{IsCommentOrBlank(line) ? std::nullopt : EntryOf(line), std::string(line)});
    // A final newline ends the loop without adding an empty last line, so "a\nb\n" gives two lines
    // and Text writes it back byte for byte; text without a final newline gains one.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return list;
}

std::string FigureList::Text() const {
  std::string text;
  for (const Line& line : lines_) text += line.text + '\n';
  return text;
}

std::vector<FigureEntry> FigureList::Entries() const {
  std::vector<FigureEntry> entries;
  for (const Line& line : lines_) {
    if (line.entry) entries.push_back(*line.entry);
  }
  return entries;
}

std::vector<CodedFigure> FigureList::Figures() const {
  std::vector<CodedFigure> figures;
  for (const FigureEntry& entry : Entries()) figures.push_back(*DecodeFigure(entry.code));
  return figures;
}

std::vector<int> FigureList::DamagedLines() const {
  std::vector<int> damaged;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Numbers lines from 1, as an editor does, so a damaged sixth line gives 6.
    if (!lines_[i].entry && !IsCommentOrBlank(lines_[i].text)) damaged.push_back(static_cast<int>(i + 1));
  }
  return damaged;
}

bool FigureList::Contains(std::string_view code) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) { return line.entry && line.entry->code == code; });
}

bool FigureList::Add(const FigureEntry& entry) { return Insert(entry, std::numeric_limits<std::size_t>::max()); }

bool FigureList::Insert(const FigureEntry& entry, std::size_t place) {
  if (Contains(entry.code)) return false;
  std::string text = entry.code + ' ' + entry.date;
  if (!entry.title.empty()) text += ' ' + entry.title;
  auto at = lines_.begin();
  // Walks past `place` entries and then past any non-entry lines after them. For comment, A,
  // blank, B with place 1, it stops at B, so the new line goes after the blank.
  for (std::size_t entries = 0; at != lines_.end() && (entries < place || !at->entry); ++at) {
    entries += at->entry.has_value();
  }
  lines_.insert(place == std::numeric_limits<std::size_t>::max() ? lines_.end() : at, Line{entry, text});
  return true;
}

bool FigureList::Remove(std::string_view code) {
  // Removes every line of the code, so duplicates made by hand go too.
  const auto kept = std::remove_if(lines_.begin(), lines_.end(),
                                   [&](const Line& line) { return line.entry && line.entry->code == code; });
  const bool removed = kept != lines_.end();
  lines_.erase(kept, lines_.end());
  return removed;
}

// One pass, however long the list: the first entries beyond `count` go, every other line stays.
void FigureList::KeepLast(std::size_t count) {
  const auto entries = static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [](const Line& line) { return line.entry.has_value(); }));
  // The oldest entries are the ones dropped: with 5 entries and count 2, extra is 3, and the first
  // three entry lines go.
  std::size_t extra = entries > count ? entries - count : 0;
  std::vector<Line> kept;
  kept.reserve(lines_.size() - extra);
  for (Line& line : lines_) {
    if (line.entry && extra > 0) {
      --extra;
    } else {
      kept.push_back(std::move(line));
    }
  }
  lines_ = std::move(kept);
}

void FigureList::Newest(const FigureEntry& entry, std::size_t count) {
  // Remove then Add moves a listed code to the end, carrying the new date.
  Remove(entry.code);
  Add(entry);
  KeepLast(count);
}

bool FigureList::Retitle(std::string_view code, std::string_view title) {
  std::string line_title(title);
  std::replace_if(line_title.begin(), line_title.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  line_title = std::string(Trimmed(line_title));
  for (Line& line : lines_) {
    if (!line.entry || line.entry->code != code || line.entry->title == line_title) continue;
    line.entry->title = line_title;
    // The line is rebuilt from the entry, so a code typed with separators is written back in its
    // Code() form.
    line.text = line.entry->code + ' ' + line.entry->date;
    if (!line_title.empty()) line.text += ' ' + line_title;
    return true;
  }
  return false;
}

FigureList::Merged FigureList::Merge(const FigureList& other) {
  Merged merged;
  for (const Line& line : other.lines_) {
    if (line.entry) {
      // Add refuses codes already listed here and builds the line afresh from the other list's
      // entry.
      merged.added += Add(*line.entry);
    } else if (!IsCommentOrBlank(line.text)) {
      ++merged.damaged;
      // A damaged line is counted every time but appended only when no line here has the same
      // text.
      const bool here = std::any_of(lines_.begin(), lines_.end(), [&](const Line& mine) { return mine.text == line.text; });
      if (!here) lines_.push_back(line);
    }
  }
  return merged;
}

}  // namespace tavelune

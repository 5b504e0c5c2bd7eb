// The lists of figures the page keeps, favourites and the figures shown lately, in the
// desktop's own format and by its own rules: the page hands a list's text over, with a change,
// and takes the text after it, with its entries, as JSON.
#include <emscripten/emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "keeping/figure_list.h"
#include "web/kept_lists.h"

namespace {

using tavelune::FigureEntry;
using tavelune::FigureList;

// Text as a JSON string: the list's bytes are UTF-8 already, so only what JSON escapes is.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      quoted += "\\u00";
      quoted += "0123456789abcdef"[c >> 4];
      quoted += "0123456789abcdef"[c & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

std::string Json(const FigureList& list, int changed, const FigureList::Merged& merged) {
  std::string json = "{\"changed\":" + std::to_string(changed) + ",\"added\":" + std::to_string(merged.added) +
                     ",\"damaged\":" + std::to_string(merged.damaged) +
                     ",\"damagedLines\":" + std::to_string(list.DamagedLines().size()) + ",\"entries\":[";
  bool first = true;
  for (const FigureEntry& entry : list.Entries()) {
    json += (first ? "[" : ",[") + Quoted(entry.code) + ',' + Quoted(entry.date) + ',' + Quoted(entry.title) + ']';
    first = false;
  }
  return json + "],\"text\":" + Quoted(list.Text()) + '}';
}

}  // namespace

extern "C" {

// The list of `text` changed as `change` says, with the entry of `code`, `date` and `title`,
// at `place` for tavelune::kListInsert; for tavelune::kListMerge, `title` is the other list's text. Gives the list after
// as JSON: whether it changed, what a merge took, how many of its lines are damaged, its
// entries as [code, date, title], and its text.
EMSCRIPTEN_KEEPALIVE const char* tavelune_list(int change, const char* text, const char* code, const char* date,
                                               const char* title, int place) {
  static std::string answer;
  FigureList list = FigureList::Parse(text);
  // The entry as a line of the list would give it: text that makes none changes nothing.
  const std::vector<FigureEntry> given = FigureList::Parse(std::string(code) + ' ' + date).Entries();
  const FigureEntry entry = given.size() == 1 ? given[0] : FigureEntry{};
  const bool valid = given.size() == 1 || change == tavelune::kListMerge || change == tavelune::kListRead;
  FigureList::Merged merged;
  int changed = 0;
  switch (valid ? change : tavelune::kListRead) {
    case tavelune::kListAdd: changed = list.Add(entry); break;
    case tavelune::kListRemove: changed = list.Remove(entry.code); break;
    case tavelune::kListInsert:
      changed = list.Insert(entry, place < 0 ? 0 : static_cast<std::size_t>(place));
      if (changed) list.Retitle(entry.code, title);
      break;
    case tavelune::kListRetitle: changed = list.Retitle(entry.code, title); break;
    case tavelune::kListNewest:
      list.Newest(entry, tavelune::kRecentLength);
      changed = 1;
      break;
    case tavelune::kListMerge:
      merged = list.Merge(FigureList::Parse(title));
      changed = merged.added > 0 || merged.damaged > 0;
      break;
    default: break;
  }
  answer = Json(list, changed, merged);
  return answer.c_str();
}

}  // extern "C"

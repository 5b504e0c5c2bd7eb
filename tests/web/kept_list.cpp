// The desktop's side of the page's lists, for the page's tests: a favourites file as the
// desktop program reads it, and one of many figures for the page to import.
//
//   kept_list read FILE   each entry as "code<TAB>date<TAB>title", then "damaged N M …"
//   kept_list write N     a list of N figures, one a line
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "figure/figure_code.h"
#include "keeping/figure_store.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
    const tavelune::FigureStore::Outcome outcome = tavelune::FigureStore(argv[2]).Read();
    if (!outcome.error.empty()) {
      std::fprintf(stderr, "kept_list: %s\n", outcome.error.c_str());
      return 1;
    }
    for (const tavelune::FigureEntry& entry : outcome.list.Entries()) {
      std::printf("%s\t%s\t%s\n", entry.code.c_str(), entry.date.c_str(), entry.title.c_str());
    }
    std::printf("damaged");
    for (const int line : outcome.list.DamagedLines()) std::printf(" %d", line);
    std::printf("\n");
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
    const long count = std::strtol(argv[2], nullptr, 10);
    for (long i = 1; i <= count; ++i) {
      std::printf("%s 2026-12-%02ld\n", tavelune::CodedFigure{std::uint64_t(i) * 0x9e3779b97f4a7c15u, {}}.Code().c_str(),
                  i % 28 + 1);
    }
    return 0;
  }
  std::fprintf(stderr, "usage: kept_list read FILE | kept_list write N\n");
  return 2;
}

#pragma once

#include <functional>
#include <string>
#include <sys/file.h>

#include "keeping/figure_list.h"

namespace tavelune {

// A figure list in a file of the user's, shared by every window and process: each change
// reads the file afresh and writes it back under a lock, so that two windows adding at once
// lose neither entry; where the lock cannot be taken, nothing is changed, and the error says
// so. The file is replaced whole or not at all (a temporary file in the same
// folder, flushed to the disk, renamed into place), the version before kept beside it with
// "~" after its name.
inline constexpr char kFavouritesFile[] = "favourites.txt";
inline constexpr char kRecentFile[] = "recent.txt";

class FigureStore {
 public:
  // Whether a change waits until the disk holds it. A list the user keeps does; one the program
  // keeps for convenience (the figures shown lately, changed at every figure) need not hold
  // up the window for it: its rename still keeps it whole.
  enum class Flush { kToDisk, kLeftToTheSystem };

  // `lock` takes the lock as flock(2) does: a seam for a disk without locking.
  explicit FigureStore(std::string path, Flush flush = Flush::kToDisk, int (*lock)(int, int) = ::flock);

  // $XDG_DATA_HOME/tavelune, or ~/.local/share/tavelune; empty where there is neither, and a
  // store of an empty path keeps nothing and says why.
  static std::string DataFolder();
  // The file of that name there; empty where there is no data folder.
  static std::string PathOf(const char* file);
  static constexpr char kNoDataFolder[] =
      "There is no folder for tavelune's lists: neither XDG_DATA_HOME nor HOME names one";
  const std::string& Path() const { return path_; }

  struct Outcome {
    FigureList list;     // as the file holds it now; as it was read, where it could not be written
    std::string error;   // what went wrong, in a sentence; empty where nothing did
  };
  // The list in the file; none yet is an empty one.
  Outcome Read() const;
  // The list read afresh, changed by `change`, and written back where `change` says it changed.
  Outcome Change(const std::function<bool(FigureList&)>& change);

 private:
  std::string path_;
  Flush flush_;
  int (*lock_)(int, int);
};

}  // namespace tavelune

#pragma once

// The program's one exit policy, the same for every front end.
enum ExitStatus : int {
  kExitOk = 0,            // done as asked; also a window or screensaver ended by a signal
  kExitFailed = 1,        // asked rightly, but not done: a file that cannot be written, no display
  kExitBadArguments = 2,  // the request is wrong: an option, a code, a file with no code, a setting
};

#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>

namespace tavelune {

// The named new files not yet in place, for a signal handler to remove without taking a lock
// or memory: a slot is free (0), being filled (1) or holds a name (2). A name too long for a
// slot, or one beyond the slots, is not kept.
template <typename Char, std::size_t kLongest>
class UnfinishedOutputs {
 public:
  void Add(const std::basic_string<Char>& path) {
    if (path.size() >= kLongest) return;
    for (Slot& slot : slots_) {
      int free = 0;
      if (!slot.state.compare_exchange_strong(free, 1)) continue;
      std::memcpy(slot.path, path.c_str(), (path.size() + 1) * sizeof(Char));
      slot.state.store(2);
      return;
    }
  }

  void Forget(const std::basic_string<Char>& path) {
    for (Slot& slot : slots_) {
      int named = 2;
      if (slot.state.load() == 2 && path == slot.path && slot.state.compare_exchange_strong(named, 1)) {
        slot.state.store(0);
        return;
      }
    }
  }

  // Calls `remove` with each name kept.
  template <typename Remove>
  void RemoveAll(Remove remove) {
    for (Slot& slot : slots_) {
      if (slot.state.load() == 2) remove(slot.path);
    }
  }

 private:
  struct Slot {
    std::atomic<int> state{0};
    Char path[kLongest];
  };
  Slot slots_[8];
};

}  // namespace tavelune

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tavelune {

// Writes to kept files made one after another on a thread of their own, so that a window
// never waits for a disk. Destroying it finishes what was posted, then ends the thread.
class BackgroundWriter {
 public:
  BackgroundWriter();
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void Post(std::function<void()> job);
  // Returns once everything posted so far is written.
  void Wait();

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool writing_ = false;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // last, so that it starts once the rest is made
};

}  // namespace tavelune

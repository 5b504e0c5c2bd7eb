/*
 * Runs posted jobs one at a time, in posting order, on a thread of its own. Post queues a job
 * under the mutex and wakes Serve, which runs the front job outside the lock with writing_ set.
 * Wait sleeps on idle_ until the queue is empty and no job is running.
 */
#include "keeping/background_writer.h"

namespace tavelune {

BackgroundWriter::BackgroundWriter() : thread_(&BackgroundWriter::Serve, this) {}

BackgroundWriter::~BackgroundWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundWriter::Post(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void BackgroundWriter::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

void BackgroundWriter::Serve() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      // Cleared and announced before sleeping, so that Wait wakes once the last job has returned.
      writing_ = false;
      idle_.notify_all();
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with nothing left to write
      job = std::move(jobs_.front());
      jobs_.pop_front();
      writing_ = true;
    }
    job();
  }
}

}  // namespace tavelune

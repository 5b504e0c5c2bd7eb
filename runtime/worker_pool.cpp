/*
 * Runs one job at a time on threads started once, plus the caller's thread. Run publishes the job
 * under mutex_, bumps generation_ and sets busy_ to the thread count; each Serve loop wakes on a
 * new generation, runs the job with its worker index and counts busy_ down, and Run returns once
 * it reaches zero. The destructor sets stopping_ and joins every thread. The process pool's size
 * is read once from TAVELUNE_THREADS or the core count, at most kMaxWorkers.
 */
#include "runtime/worker_pool.h"

#include <cstdlib>
#include <exception>
#include <string>

namespace tavelune {

WorkerPool::WorkerPool(int workers) {
  if (!kThreadsAvailable) return;
  try {
    // Pool threads are workers 1 to workers - 1; the caller's thread is worker 0.
    for (int w = 1; w < workers; ++w) threads_.emplace_back(&WorkerPool::Serve, this, w);
  } catch (const std::exception&) {
    // std::system_error for a thread the system refuses, std::bad_alloc for the list: the
    // threads started so far are the pool.
  }
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Run(Job job, void* context) {
  // Serialises callers, so a second Run cannot overwrite job_ or busy_ while the first is under
  // way.
  const std::lock_guard run(run_);
  {
    const std::lock_guard lock(mutex_);
    job_ = job;
    context_ = context;
    // The caller's own share is not counted: Run itself does it before waiting.
    busy_ = static_cast<int>(threads_.size());
    ++generation_;
  }
  start_.notify_all();
  job(context, 0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerPool::Serve(int worker) {
  unsigned long seen = 0;
  for (;;) {
    Job job;
    void* context;
    {
      std::unique_lock lock(mutex_);
      // A generation number rather than a flag makes each thread run each job once and lets
      // spurious wakeups go back to waiting.
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      job = job_;
      context = context_;
    }
    job(context, worker);
    {
      const std::lock_guard lock(mutex_);
      --busy_;
    }
    done_.notify_one();
  }
}

namespace {

// TAVELUNE_THREADS as a number of workers; 0 where it is unset or not a whole number in range.
int CountAsked() {
  const char* wanted = std::getenv("TAVELUNE_THREADS");
  if (wanted == nullptr || *wanted == '\0') return 0;
  char* end = nullptr;
  const long n = std::strtol(wanted, &end, 10);
  // "8" gives 8; "8x", "0" and "17" give 0, as does any value past kMaxWorkers.
  return *end != '\0' || n < 1 || n > kMaxWorkers ? 0 : static_cast<int>(n);
}

int CountFromEnvironment() {
  if (!WorkerPool::kThreadsAvailable) return 1;
  if (const int asked = CountAsked()) return asked;
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may report 0 when unknown, which means one worker.
  return cores == 0 ? 1 : static_cast<int>(cores < unsigned(kMaxWorkers) ? cores : unsigned(kMaxWorkers));
}

}  // namespace

std::string ThreadSettingProblem() {
  const char* wanted = std::getenv("TAVELUNE_THREADS");
  // Unset or empty is no problem; only a set value that CountAsked rejects is.
  if (wanted == nullptr || *wanted == '\0' || CountAsked() != 0) return {};
  return "TAVELUNE_THREADS=" + std::string(wanted) + " is not a number of threads from 1 to " +
         std::to_string(kMaxWorkers);
}

int WorkerCount() {
  static const int count = CountFromEnvironment();
  return count;
}

WorkerPool& ProcessWorkers() {
  static WorkerPool pool(WorkerCount());
  return pool;
}

}  // namespace tavelune

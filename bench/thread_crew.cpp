// The crew's threads wait for a job under a lock, then meet at a spinning
// start line, so the timed parts of all n threads overlap.
#include "thread_crew.h"

#include <chrono>

#include "cpu_pinning.h"

namespace zemlogin_bench {
ThreadCrew::ThreadCrew(std::size_t size) : times_(size) {
  for (std::size_t i = 0; i < size; ++i) threads_.emplace_back([this, i] { Work(i); });
}

ThreadCrew::~ThreadCrew() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

double ThreadCrew::Run(std::size_t n, const std::function<void(std::size_t)>& job) {
  std::unique_lock<std::mutex> guard(lock_);
  atStartLine_ = 0;
  job_ = &job;
  active_ = n;
  finished_ = 0;
  ++generation_;
  wake_.notify_all();
  done_.wait(guard, [&] { return finished_ == active_; });
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) total += times_[i];
  return total;
}

void ThreadCrew::Work(std::size_t index) {
  UnpinThisThread();
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(std::size_t)>* job = nullptr;
    std::size_t active = 0;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      job = job_;
      active = active_;
    }
    if (index >= active) continue;
    atStartLine_.fetch_add(1);
    while (atStartLine_.load() < active) {
    }
    // Wall time: a thread that waits (spinning, yielding or blocked) for
    // another is charged for it, as a delivering SDK thread would be.
    const auto start = std::chrono::steady_clock::now();
    (*job)(index);
    times_[index] =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    {
      const std::lock_guard<std::mutex> guard(lock_);
      ++finished_;
    }
    done_.notify_one();
  }
}

}  // namespace zemlogin_bench

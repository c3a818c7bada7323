// ThreadCrew: a few threads that run one job at a time, on the first n of
// them at once, each timing its own part.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zemlogin_bench {

class ThreadCrew {
 public:
  // `size` threads, free to run on every CPU of the run (see cpu_pinning.h).
  explicit ThreadCrew(std::size_t size);
  ~ThreadCrew();
  ThreadCrew(const ThreadCrew&) = delete;
  ThreadCrew& operator=(const ThreadCrew&) = delete;

  // Runs job(i) on threads 0..n-1, which start together once all n are
  // awake, and returns the sum of the time each spent in it, in nanoseconds.
  double Run(std::size_t n, const std::function<void(std::size_t)>& job);

 private:
  void Work(std::size_t index);

  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::size_t active_ = 0;
  std::size_t finished_ = 0;
  const std::function<void(std::size_t)>* job_ = nullptr;
  std::atomic<std::size_t> atStartLine_{0};
  std::vector<double> times_;
  std::vector<std::thread> threads_;
};

}  // namespace zemlogin_bench

// The double's own threads: native threads that call the installed sinks the
// way a real SDK's network and timer threads do, for tests of what a host
// runtime does while callbacks arrive on threads it did not create.
#include "sdk_double.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::chrono::seconds kLongestRun{60};

struct SinkThreads {
  std::mutex mutex;  // serialises start and stop
  std::vector<std::thread> threads;
  std::atomic<bool> stop{false};
  std::atomic<long long> calls{0};
  std::string line;
};

// Never destroyed: a thread may still be running while the process exits.
SinkThreads& Threads() {
  static SinkThreads* threads = new SinkThreads;
  return *threads;
}

long long StopLocked(SinkThreads& t) {
  t.stop = true;
  for (std::thread& thread : t.threads) thread.join();
  t.threads.clear();
  return t.calls.load();
}

}  // namespace

extern "C" {

void sdkdouble_start_sink_threads(int threads, const char* line) {
  SinkThreads& t = Threads();
  std::lock_guard<std::mutex> lock(t.mutex);
  StopLocked(t);
  t.stop = false;
  t.calls = 0;
  t.line = line != nullptr ? line : "";
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  for (int i = 0; i < threads; ++i) {
    t.threads.emplace_back([&t, deadline] {
      const auto length = static_cast<std::uint32_t>(t.line.size());
      while (!t.stop.load() && std::chrono::steady_clock::now() < deadline) {
        const int called = sdkdouble_callback_log_every_sink(t.line.c_str(), length);
        t.calls += called;
        if (called == 0) std::this_thread::yield();
      }
    });
  }
}

long long sdkdouble_stop_sink_threads(void) {
  SinkThreads& t = Threads();
  std::lock_guard<std::mutex> lock(t.mutex);
  return StopLocked(t);
}

}  // extern "C"

// Delivery from several SDK threads: 1, 2, 4 and 8 threads at once each hand
// short log lines ("short line") to the sink of one wrapper, as SDK threads
// do, until one subscriber has heard each. Beside it, the same threads do the
// same work with nothing shared: the conversion of the line, the copy the C++
// layer makes, and the call of a subscriber of their own. Reported per event
// as the threads' time summed over the threads, so a path that scales keeps
// the same figure at every thread count.
//   login_wrapper  a LoginWrapper's OnSDKLogMsg subscriber: the host's path
//   c_handler      a C handler installed on a zemlogin_wrapper
// Both sides run at every thread count in each iteration, in alternating order.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_sdk.h"
#include "support/text_conversion.h"
#include "thread_crew.h"

namespace zemlogin_bench {
namespace {

using ZemLogin::HostString;

constexpr std::size_t kThreadCounts[] = {1, 2, 4, 8};
constexpr std::size_t kMostThreads = 8;
constexpr std::size_t kEventsPerRun = 4096;

const char kLine[] = "short line";
constexpr auto kLineLength = static_cast<std::uint32_t>(sizeof(kLine) - 1);

// Deliveries heard on this thread: every subscriber and handler counts here,
// so no side shares a counter between threads.
thread_local std::uint64_t t_heard = 0;

void Hear(const HostString& line) {
  benchmark::DoNotOptimize(line->data());
  ++t_heard;
}

std::int32_t ZEMLOGIN_CALL HearLine(void*, const zemlogin_char16* line, std::size_t) {
  benchmark::DoNotOptimize(line);
  ++t_heard;
  return ZEMLOGIN_HANDLED;
}
// Read anew for every call, as the bridge reads its handler.
std::int32_t(ZEMLOGIN_CALL* volatile hearLine)(void*, const zemlogin_char16*,
                                               std::size_t) = &HearLine;

enum class Form { kLoginWrapper, kCHandler };

// One form's bridge path and its floor, each run as one thread's part of a run.
class Sides {
 public:
  explicit Sides(Form form) : form_(form) {
    for (std::size_t i = 0; i < kMostThreads; ++i) own_.emplace_back(&Hear);
    if (form == Form::kLoginWrapper) {
      wrapper_ = std::make_unique<BoundLoginWrapper>();
      wrapper_->OnSDKLogMsg += &Hear;
      sink_ = &wrapper_->sink();
    } else {
      handle_ = std::make_unique<BoundHandle>();
      zemlogin_set_sdk_log_msg_handler(handle_->get(), &HearLine, nullptr);
      sink_ = &handle_->sink();
    }
  }

  void Bridge(std::size_t) const {
    for (std::size_t k = 0; k < kEventsPerRun; ++k) sink_->CallbackLog(kLine, kLineLength);
  }

  // What the bridge does for one event, with nothing shared between threads.
  void Floor(std::size_t thread) const {
    for (std::size_t k = 0; k < kEventsPerRun; ++k) {
      const HostString line = ZemLogin::AnsiToHost(kLine);
      if (form_ == Form::kLoginWrapper) {
        own_[thread](ZemLogin::detail::In(line->data(), line->size()));
      } else {
        hearLine(nullptr, line->data(), line->size());
      }
    }
  }

 private:
  Form form_;
  // A subscriber per thread, each a std::function of its own.
  std::vector<std::function<void(const HostString&)>> own_;
  std::unique_ptr<BoundLoginWrapper> wrapper_;
  std::unique_ptr<BoundHandle> handle_;
  ILoginProxyCallBack* sink_ = nullptr;
};

void DeliverFromThreads(benchmark::State& state, Form form) {
  const Sides sides(form);
  ThreadCrew crew(kMostThreads);
  constexpr std::size_t kCounts = sizeof kThreadCounts / sizeof kThreadCounts[0];
  double bridgeNs[kCounts] = {};
  double floorNs[kCounts] = {};
  std::atomic<bool> missed{false};
  // Each part checks that its thread heard every event of its part.
  auto part = [&missed](auto&& run) {
    return [&missed, run](std::size_t thread) {
      const std::uint64_t before = t_heard;
      run(thread);
      if (t_heard - before != kEventsPerRun) missed = true;
    };
  };
  const std::function<void(std::size_t)> bridge =
      part([&sides](std::size_t thread) { sides.Bridge(thread); });
  const std::function<void(std::size_t)> floor =
      part([&sides](std::size_t thread) { sides.Floor(thread); });
  bool bridgeFirst = true;
  for (auto _ : state) {
    for (std::size_t c = 0; c < kCounts; ++c) {
      const std::size_t n = kThreadCounts[c];
      if (bridgeFirst) {
        bridgeNs[c] += crew.Run(n, bridge);
        floorNs[c] += crew.Run(n, floor);
      } else {
        floorNs[c] += crew.Run(n, floor);
        bridgeNs[c] += crew.Run(n, bridge);
      }
    }
    bridgeFirst = !bridgeFirst;
  }
  if (missed) state.SkipWithError("a thread did not hear each of its events once");
  const double iterations = static_cast<double>(state.iterations());
  if (iterations == 0) return;
  for (std::size_t c = 0; c < kCounts; ++c) {
    const std::string n = std::to_string(kThreadCounts[c]);
    const double events = iterations * static_cast<double>(kThreadCounts[c] * kEventsPerRun);
    state.counters["bridge_ns_" + n] = bridgeNs[c] / events;
    state.counters["floor_ns_" + n] = floorNs[c] / events;
    state.counters["ratio_" + n] = bridgeNs[c] / floorNs[c];
  }
  // From 1 to 8 threads: the bridge's cost per event, and that cost against the floor's.
  const double last = static_cast<double>(kThreadCounts[kCounts - 1]);
  state.counters["bridge_spread"] = (bridgeNs[kCounts - 1] / last) / bridgeNs[0];
  state.counters["floor_spread"] = (floorNs[kCounts - 1] / last) / floorNs[0];
  state.counters["ratio_spread"] =
      (bridgeNs[kCounts - 1] / floorNs[kCounts - 1]) / (bridgeNs[0] / floorNs[0]);
}

const bool registered = [] {
  benchmark::RegisterBenchmark("pair/threads/login_wrapper", DeliverFromThreads,
                               Form::kLoginWrapper)
      ->UseRealTime();
  benchmark::RegisterBenchmark("pair/threads/c_handler", DeliverFromThreads, Form::kCHandler)
      ->UseRealTime();
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

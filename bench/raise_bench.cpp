// Raise: an event with 1, 8 and 64 subscribers, beside calling the same
// callables from a plain vector of std::function. The measurement runs with the
// subscription lock held by the raising thread, so a raise that took it would
// never finish.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "bench_support.h"
#include "zemlogin/event.h"
#include "zemlogin/events.h"
#include "zemlogin/subscription_lock.h"

namespace zemlogin_bench {
namespace {

using ZemLogin::HostString;

// Owns an event the way LoginWrapper does, so it may raise it.
class EventOwner {
 public:
  ZemLogin::SubscriptionLock lock;
  ZemLogin::Event<EventOwner, ZemLogin::EventLoginSendToServer> event{lock};

  void Raise(std::uint64_t reqId, const HostString& data) { event.Raise(reqId, data); }
  // As the wrapper raises: only when someone listens.
  void RaiseIfHeard(std::uint64_t reqId, const HostString& data) {
    if (event.HasSubscribers()) event.Raise(reqId, data);
  }
};

// The subscriber both sides call: touches its arguments and counts.
struct Counting {
  std::uint64_t* calls;
  void operator()(std::uint64_t reqId, const HostString& data) const {
    benchmark::DoNotOptimize(reqId);
    benchmark::DoNotOptimize(&data);
    ++*calls;
  }
};

const HostString kData = std::u16string(u"packet");

template <void (EventOwner::*RaiseFn)(std::uint64_t, const HostString&)>
void RaiseEvent(benchmark::State& state) {
  const auto subscribers = static_cast<std::uint64_t>(state.range(0));
  std::uint64_t calls = 0;
  EventOwner owner;
  for (std::uint64_t i = 0; i < subscribers; ++i) owner.event += Counting{&calls};

  std::unique_lock<ZemLogin::SubscriptionLock> held(owner.lock);
  const AllocationScope allocations;
  for (auto _ : state) (owner.*RaiseFn)(7, kData);
  ReportAllocations(state, allocations);
  held.unlock();
  CheckDelivered(state, calls / subscribers);
}

void PlainVector(benchmark::State& state) {
  const auto subscribers = static_cast<std::uint64_t>(state.range(0));
  std::uint64_t calls = 0;
  std::vector<std::function<void(std::uint64_t, const HostString&)>> handlers(subscribers,
                                                                              Counting{&calls});

  const AllocationScope allocations;
  for (auto _ : state) {
    for (const auto& handler : handlers) handler(7, kData);
  }
  ReportAllocations(state, allocations);
  CheckDelivered(state, calls / subscribers);
}

// Raise and the plain calls in alternating batches, with the lock held as above.
constexpr std::size_t kRaiseBatch = 256;

template <void (EventOwner::*RaiseFn)(std::uint64_t, const HostString&)>
void RaisePair(benchmark::State& state) {
  const auto subscribers = static_cast<std::uint64_t>(state.range(0));
  std::uint64_t raised = 0;
  std::uint64_t called = 0;
  EventOwner owner;
  for (std::uint64_t i = 0; i < subscribers; ++i) owner.event += Counting{&raised};
  std::vector<std::function<void(std::uint64_t, const HostString&)>> handlers(subscribers,
                                                                              Counting{&called});

  std::unique_lock<ZemLogin::SubscriptionLock> held(owner.lock);
  MeasurePair(
      state, kRaiseBatch, [&] { (owner.*RaiseFn)(7, kData); },
      [&] {
        for (const auto& handler : handlers) handler(7, kData);
      });
  held.unlock();
  CheckDelivered(state, raised / subscribers, kRaiseBatch);
  CheckDelivered(state, called / subscribers, kRaiseBatch);
}

const bool registered = [] {
  for (int subscribers : {1, 8, 64}) {
    const std::string n = std::to_string(subscribers);
    benchmark::RegisterBenchmark(("raise/" + n).c_str(), RaiseEvent<&EventOwner::Raise>)
        ->Arg(subscribers);
    benchmark::RegisterBenchmark(("raise/" + n + "/floor_vector").c_str(), PlainVector)
        ->Arg(subscribers);
  }
  // The wrapper checks for subscribers before converting texts, then raises.
  benchmark::RegisterBenchmark("raise_if_heard/1", RaiseEvent<&EventOwner::RaiseIfHeard>)->Arg(1);
  for (int subscribers : {1, 8, 64}) {
    benchmark::RegisterBenchmark(("pair/raise/" + std::to_string(subscribers)).c_str(),
                                 RaisePair<&EventOwner::Raise>)
        ->Arg(subscribers);
  }
  benchmark::RegisterBenchmark("pair/raise_if_heard/1", RaisePair<&EventOwner::RaiseIfHeard>)
      ->Arg(1);
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

// Small helpers shared by the benchmark files: counters, pairs and the parse floor.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include <json/value.h>

#include "allocation_counter.h"
#include "zemauth/notification_parser.h"

namespace zemlogin_bench {

// Records the allocations of the timed loop as per-iteration counters:
// "allocs" (operator new) and "mallocs" (every malloc, JsonCpp's included).
inline void ReportAllocations(benchmark::State& state, const AllocationScope& scope) {
  const auto iterations = static_cast<std::uint64_t>(state.iterations());
  if (iterations == 0) return;
  state.counters["allocs"] = scope.NewPer(iterations);
  state.counters["mallocs"] = scope.MallocPer(iterations);
}

// Fails the benchmark when the measured path did not deliver once per iteration:
// a path that silently stops delivering would look fast.
inline void CheckDelivered(benchmark::State& state, std::uint64_t delivered,
                           std::uint64_t perIteration = 1) {
  if (delivered != static_cast<std::uint64_t>(state.iterations()) * perIteration) {
    state.SkipWithError(("delivered " + std::to_string(delivered) + " times in " +
                         std::to_string(state.iterations()) + " iterations")
                            .c_str());
  }
}

// Measures a bridge path and its floor side by side: each iteration runs a
// batch of each, in alternating order, timed with a steady clock, so both see
// the same state of a busy machine and their ratio is not thrown off by it.
// Reports per call: "bridge_ns", "floor_ns", "ratio" (bridge time over floor
// time) and each side's operator new calls ("bridge_allocs", "floor_allocs").
template <class Bridge, class Floor>
void MeasurePair(benchmark::State& state, std::size_t batch, Bridge&& bridge, Floor&& floor) {
  using Clock = std::chrono::steady_clock;
  Clock::duration bridgeTime{};
  Clock::duration floorTime{};
  std::uint64_t bridgeAllocs = 0;
  std::uint64_t floorAllocs = 0;
  auto run = [batch](auto& body, Clock::duration& time, std::uint64_t& allocs) {
    const std::uint64_t allocsBefore = OperatorNewCalls();
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < batch; ++i) body();
    time += Clock::now() - start;
    allocs += OperatorNewCalls() - allocsBefore;
  };
  bool bridgeFirst = true;
  for (auto _ : state) {
    if (bridgeFirst) {
      run(bridge, bridgeTime, bridgeAllocs);
      run(floor, floorTime, floorAllocs);
    } else {
      run(floor, floorTime, floorAllocs);
      run(bridge, bridgeTime, bridgeAllocs);
    }
    bridgeFirst = !bridgeFirst;
  }
  const double calls = static_cast<double>(state.iterations()) * static_cast<double>(batch);
  if (calls == 0) return;
  const double bridgeNs = std::chrono::duration<double, std::nano>(bridgeTime).count();
  const double floorNs = std::chrono::duration<double, std::nano>(floorTime).count();
  state.counters["bridge_ns"] = bridgeNs / calls;
  state.counters["floor_ns"] = floorNs / calls;
  state.counters["ratio"] = bridgeNs / floorNs;
  state.counters["bridge_allocs"] = static_cast<double>(bridgeAllocs) / calls;
  state.counters["floor_allocs"] = static_cast<double>(floorAllocs) / calls;
}

// The floor of every notification path: the bridge's own parse of `text` (the
// one its records are read from) and nothing else. True when the text parsed.
inline bool ParseOnly(const std::string& text) {
  Json::Value root;
  const bool parsed = zemauth::parseNotification(text, root);
  benchmark::DoNotOptimize(root);
  return parsed;
}

inline void ParseFloor(benchmark::State& state, const std::string& text) {
  std::uint64_t parsed = 0;
  const AllocationScope allocations;
  for (auto _ : state) parsed += ParseOnly(text);
  ReportAllocations(state, allocations);
  CheckDelivered(state, parsed);
  state.counters["bytes"] = static_cast<double>(text.size());
}

}  // namespace zemlogin_bench

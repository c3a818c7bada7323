// Small helpers shared by the benchmark files: counters and parsing the floor's way.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include <json/reader.h>

#include "allocation_counter.h"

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
inline void CheckDelivered(benchmark::State& state, std::uint64_t delivered) {
  if (delivered != static_cast<std::uint64_t>(state.iterations())) {
    state.SkipWithError(("delivered " + std::to_string(delivered) + " times in " +
                         std::to_string(state.iterations()) + " iterations")
                            .c_str());
  }
}

// JsonCpp's reader exactly as the bridge runs it over a notification: the old
// Reader with its default features, one per text, parsing begin..end into a
// fresh root without keeping comments. True when the text parsed.
inline bool ParseLikeTheBridge(const char* begin, const char* end, Json::Value& root) {
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  Json::Reader reader;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return reader.parse(begin, end, root, /*collectComments=*/false);
}

// The floor of every notification path: the bridge's parse of `text` and nothing else.
inline void ParseFloor(benchmark::State& state, const std::string& text) {
  std::uint64_t parsed = 0;
  const AllocationScope allocations;
  for (auto _ : state) {
    // The bridge reads the text up to its first NUL, so the floor finds the end too.
    const char* begin = text.c_str();
    Json::Value root;
    parsed += ParseLikeTheBridge(begin, begin + std::strlen(begin), root);
    benchmark::DoNotOptimize(root);
  }
  ReportAllocations(state, allocations);
  CheckDelivered(state, parsed);
  state.counters["bytes"] = static_cast<double>(text.size());
}

}  // namespace zemlogin_bench

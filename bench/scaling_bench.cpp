// Scaling: the converter on login results with 1, 100 and 10,000
// secondary-verification entries, and on texts up to 1 MiB, each beside parsing
// the same text. Cost per entry and per byte should stay flat as the input grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_support.h"
#include "notification_texts.h"
#include "zemauth/auth_event_converter.h"

namespace zemlogin_bench {
namespace {

void Convert(benchmark::State& state, const std::string& text, std::size_t entries) {
  std::uint64_t converted = 0;
  const AllocationScope allocations;
  for (auto _ : state) {
    const zemauth::AuthEventPtr record = zemauth::AuthEventConverter::toAuthEvent(text);
    converted += record != nullptr;
    benchmark::DoNotOptimize(record.get());
  }
  ReportAllocations(state, allocations);
  CheckDelivered(state, converted);
  using benchmark::Counter;
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["bytes"] = static_cast<double>(text.size());
  // Seconds per byte (the inverse of a rate); the table prints nanoseconds.
  state.counters["s_per_byte"] = Counter(static_cast<double>(text.size()),
                                         Counter::kIsIterationInvariantRate | Counter::kInvert);
  if (entries > 0) {
    state.counters["s_per_entry"] = Counter(static_cast<double>(entries),
                                            Counter::kIsIterationInvariantRate | Counter::kInvert);
  }
}

void RegisterWithFloor(const std::string& name, const std::string& text, std::size_t entries) {
  benchmark::RegisterBenchmark(("converter/" + name).c_str(), Convert, text, entries);
  benchmark::RegisterBenchmark(("converter/" + name + "/floor_parse").c_str(), ParseFloor, text);
}

const bool registered = [] {
  // Entries: the realistic login result (one entry) grown to 100 and 10,000,
  // beside the same result without entries, which the cost per entry is taken over.
  for (std::size_t entries : {0, 1, 100, 10000}) {
    RegisterWithFloor("next_verify/" + std::to_string(entries), LoginResultText(entries), entries);
  }
  // Bytes: one login result whose credential grows until the whole text is
  // 4 KiB, 64 KiB and 1 MiB, beside the same result with an empty credential.
  RegisterWithFloor("text/base", LoginResultText(1, 0), 1);
  for (std::size_t kib : {4, 64, 1024}) {
    RegisterWithFloor("text/" + std::to_string(kib) + "KiB", LoginResultTextOfSize(kib << 10), 1);
  }
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

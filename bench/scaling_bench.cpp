// Scaling: the converter on login results with 0, 1, 100 and 10,000
// secondary-verification entries, and on a 1 MiB text. Cost per entry and per
// byte should stay flat as the input grows.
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

const bool registered = [] {
  for (std::size_t entries : {0, 1, 100, 10000}) {
    benchmark::RegisterBenchmark(("converter/next_verify/" + std::to_string(entries)).c_str(),
                                 Convert, LoginResultText(entries), entries);
    benchmark::RegisterBenchmark(
        ("converter/next_verify/" + std::to_string(entries) + "/floor_parse").c_str(), ParseFloor,
        LoginResultText(entries));
  }
  benchmark::RegisterBenchmark("converter/text/1MiB", Convert,
                               LoginResultTextOfSize(std::size_t{1} << 20), std::size_t{1});
  benchmark::RegisterBenchmark("converter/text/1MiB/floor_parse", ParseFloor,
                               LoginResultTextOfSize(std::size_t{1} << 20));
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

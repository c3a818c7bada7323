// Scaling: the converter on login results with 1, 100 and 10,000
// secondary-verification entries, and on texts up to 1 MiB, each beside parsing
// the same text. Cost per entry and per byte should stay flat as the input grows.
//
// One benchmark per series measures every case of it and the case without the
// growth (the base), converter and parse, in each iteration: the cost per unit
// above the base, and the spread from the smallest to the largest case, come
// from the same repetition. Batches are long, so they are timed in the thread's
// CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "notification_texts.h"
#include "thread_cpu_time.h"
#include "zemauth/auth_event_converter.h"

namespace zemlogin_bench {
namespace {

// One input of a series: its text, its units (entries or bytes), and how many
// conversions a batch holds, so that each batch reads about as many bytes.
struct Case {
  std::string name;
  std::string text;
  double units;
  std::size_t batch;
};

constexpr std::size_t kBytesPerBatch = 1 << 20;

Case MakeCase(std::string name, std::string text, double units) {
  const std::size_t batch = std::max<std::size_t>(1, kBytesPerBatch / text.size());
  return {std::move(name), std::move(text), units, batch};
}

// Time and allocations of one side of one case, summed over the iterations.
struct Sums {
  double ns = 0;
  std::uint64_t calls = 0;
  std::uint64_t allocs = 0;
  std::uint64_t mallocs = 0;
};

bool Convert(const std::string& text) {
  const zemauth::AuthEventPtr record = zemauth::AuthEventConverter::toAuthEvent(text);
  benchmark::DoNotOptimize(record.get());
  return record != nullptr;
}

// Runs `count` conversions or parses of the case's text, timed in the
// thread's CPU time.
template <class Side>
void Run(const Case& c, std::size_t count, Side&& side, Sums& sums, bool& failed) {
  const std::uint64_t allocs = OperatorNewCalls();
  const std::uint64_t mallocs = MallocCalls();
  const double start = ThreadCpuNs();
  for (std::size_t i = 0; i < count; ++i) failed |= !side(c.text);
  sums.ns += ThreadCpuNs() - start;
  sums.allocs += OperatorNewCalls() - allocs;
  sums.mallocs += MallocCalls() - mallocs;
  sums.calls += count;
}

// A case's batch on both sides, in rounds that take turns going first, so a
// slow spell of the machine falls on both.
constexpr std::size_t kRounds = 4;

void RunBoth(const Case& c, Sums& converter, Sums& parse, bool& failed) {
  const std::size_t perRound = std::max<std::size_t>(1, c.batch / kRounds);
  for (std::size_t round = 0; round < kRounds; ++round) {
    if (round % 2 == 0) {
      Run(c, perRound, Convert, converter, failed);
      Run(c, perRound, ParseOnly, parse, failed);
    } else {
      Run(c, perRound, ParseOnly, parse, failed);
      Run(c, perRound, Convert, converter, failed);
    }
  }
}

// `cases[0]` is the base. Reports, for every other case, its units and bytes
// ("<name>_units", "<name>_bytes"), its time per call
// ("<name>_ns", parse "<name>_parse_ns"), its cost per unit above the base
// ("<name>_per_unit", parse "<name>_parse_per_unit") and its allocations per
// conversion ("<name>_allocs", "<name>_mallocs"); the base's "base_ns" and
// "base_parse_ns"; and "spread": cost per unit of the last case over the first
// ("parse_spread": the same for parsing alone).
void Series(benchmark::State& state, const std::vector<Case>& cases) {
  std::vector<Sums> converter(cases.size()), parse(cases.size());
  bool failed = false;
  for (auto _ : state) {
    for (std::size_t i = 0; i < cases.size(); ++i)
      RunBoth(cases[i], converter[i], parse[i], failed);
  }
  if (failed) state.SkipWithError("a text did not convert or did not parse");
  if (state.iterations() == 0) return;
  auto per = [](const Sums& sums) { return sums.ns / static_cast<double>(sums.calls); };
  state.counters["base_ns"] = per(converter[0]);
  state.counters["base_parse_ns"] = per(parse[0]);
  std::vector<double> perUnit(cases.size()), parsePerUnit(cases.size());
  for (std::size_t i = 1; i < cases.size(); ++i) {
    const std::string& name = cases[i].name;
    const double units = cases[i].units - cases[0].units;
    perUnit[i] = (per(converter[i]) - per(converter[0])) / units;
    state.counters[name + "_units"] = cases[i].units;
    state.counters[name + "_bytes"] = static_cast<double>(cases[i].text.size());
    state.counters[name + "_ns"] = per(converter[i]);
    state.counters[name + "_parse_ns"] = per(parse[i]);
    state.counters[name + "_per_unit"] = perUnit[i];
    parsePerUnit[i] = (per(parse[i]) - per(parse[0])) / units;
    state.counters[name + "_parse_per_unit"] = parsePerUnit[i];
    const auto calls = static_cast<double>(converter[i].calls);
    state.counters[name + "_allocs"] = static_cast<double>(converter[i].allocs) / calls;
    state.counters[name + "_mallocs"] = static_cast<double>(converter[i].mallocs) / calls;
  }
  state.counters["spread"] = perUnit.back() / perUnit[1];
  state.counters["parse_spread"] = parsePerUnit.back() / parsePerUnit[1];
}

const bool registered = [] {
  // Entries: the realistic login result (one entry) grown to 100 and 10,000,
  // beside the same result without entries, which the cost per entry is taken over.
  std::vector<Case> entries;
  for (std::size_t n : {0, 1, 100, 10000}) {
    entries.push_back(MakeCase(std::to_string(n), LoginResultText(n), static_cast<double>(n)));
  }
  benchmark::RegisterBenchmark("pair/converter/next_verify", Series, entries);
  // Bytes: one login result whose credential grows until the whole text is
  // 4 KiB, 64 KiB and 1 MiB, beside the same result with an empty credential.
  std::vector<Case> bytes;
  const std::string base = LoginResultText(1, 0);
  bytes.push_back(MakeCase("base", base, static_cast<double>(base.size())));
  for (std::size_t kib : {4, 64, 1024}) {
    std::string text = LoginResultTextOfSize(kib << 10);
    const auto size = static_cast<double>(text.size());
    bytes.push_back(MakeCase(std::to_string(kib) + "KiB", std::move(text), size));
  }
  benchmark::RegisterBenchmark("pair/converter/text", Series, bytes);
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

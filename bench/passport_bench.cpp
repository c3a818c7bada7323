// Large delivered texts: a login result whose passport is 64 KiB to 4 MiB,
// from the SDK's call of the sink until OnLoginSuccess has it, beside JsonCpp
// parsing the same text. The ratio should stay flat as the text grows: a path
// that makes copies of the text it does not need pays for them in page faults
// and cache misses once the copies are megabytes long.
//
// One benchmark measures every size, delivery and parse, in each iteration, in
// rounds that take turns going first. Batches are long, so they are timed in the
// thread's CPU time (page faults included: the kernel's time is the thread's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_sdk.h"
#include "bench_support.h"
#include "notification_texts.h"
#include "thread_cpu_time.h"

namespace zemlogin_bench {
namespace {

std::int32_t ZEMLOGIN_CALL TouchPassport(void* delivered, const zemlogin_char16*, std::size_t,
                                         std::int32_t, const zemlogin_char16*, std::size_t,
                                         const zemlogin_char16* passport, std::size_t length,
                                         const zemlogin_char16*, std::size_t) {
  // Reads the passport's last unit, as a handler that uses it would reach it.
  if (length != 0) benchmark::DoNotOptimize(passport[length - 1]);
  ++*static_cast<std::uint64_t*>(delivered);
  return ZEMLOGIN_HANDLED;
}

struct Size {
  std::string name;
  std::string text;
  std::size_t batch;  // calls per round and side
};

// About this many bytes of text per side and round, whatever the size.
constexpr std::size_t kBytesPerRound = 8u << 20;
constexpr std::size_t kRounds = 2;

struct Side {
  double ns = 0;
  std::uint64_t calls = 0;
};

template <class Body>
void Time(std::size_t count, Body&& body, Side& side) {
  const double start = ThreadCpuNs();
  for (std::size_t i = 0; i < count; ++i) body();
  side.ns += ThreadCpuNs() - start;
  side.calls += count;
}

// Reports for every size "<name>_bytes", its time per call ("<name>_ns",
// parse "<name>_parse_ns") and their ratio ("<name>_ratio"); and "spread": the
// largest ratio over the smallest, so 1 is flat.
void Passports(benchmark::State& state, const std::vector<Size>& sizes) {
  BoundWrapper bound;
  std::uint64_t delivered = 0;
  bound.wrapper().OnLoginSuccess.Set(&TouchPassport, &delivered);
  ILoginProxyCallBack& sink = bound.sink();
  std::vector<Side> bridge(sizes.size()), parse(sizes.size());
  std::uint64_t parsed = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const std::string& text = sizes[i].text;
      const auto length = static_cast<std::uint32_t>(text.size());
      const auto deliver = [&] { sink.SendToApp(text.c_str(), length); };
      const auto parseOnly = [&] { parsed += ParseOnly(text); };
      for (std::size_t round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
          Time(sizes[i].batch, deliver, bridge[i]);
          Time(sizes[i].batch, parseOnly, parse[i]);
        } else {
          Time(sizes[i].batch, parseOnly, parse[i]);
          Time(sizes[i].batch, deliver, bridge[i]);
        }
      }
    }
  }
  std::uint64_t calls = 0;
  for (const Side& side : bridge) calls += side.calls;
  if (delivered != calls || parsed != calls) {
    state.SkipWithError("a passport was not delivered, or its text did not parse");
    return;
  }
  if (state.iterations() == 0) return;
  double lowest = 0, highest = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::string& name = sizes[i].name;
    const double bridgeNs = bridge[i].ns / static_cast<double>(bridge[i].calls);
    const double parseNs = parse[i].ns / static_cast<double>(parse[i].calls);
    const double ratio = bridgeNs / parseNs;
    state.counters[name + "_bytes"] = static_cast<double>(sizes[i].text.size());
    state.counters[name + "_ns"] = bridgeNs;
    state.counters[name + "_parse_ns"] = parseNs;
    state.counters[name + "_ratio"] = ratio;
    lowest = i == 0 ? ratio : std::min(lowest, ratio);
    highest = i == 0 ? ratio : std::max(highest, ratio);
  }
  state.counters["spread"] = highest / lowest;
}

const bool registered = [] {
  std::vector<Size> sizes;
  for (std::size_t kib : {64, 256, 1024, 4096}) {
    const std::size_t bytes = kib << 10;
    sizes.push_back({std::to_string(kib) + "KiB", LoginResultTextWithPassportOfSize(bytes),
                     std::max<std::size_t>(1, kBytesPerRound / bytes)});
  }
  benchmark::RegisterBenchmark("pair/dispatch/passport", Passports, sizes);
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

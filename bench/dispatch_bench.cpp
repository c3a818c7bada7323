// Dispatch: one notification from the SDK's call of the sink until its event
// has reached one subscriber, beside JsonCpp parsing the same text and nothing else.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "bench_sdk.h"
#include "bench_support.h"
#include "notification_texts.h"

namespace zemlogin_bench {
namespace {

// Installs one counting handler on the event the text is expected to raise;
// like a subscriber it touches its arguments, and it copies nothing.
using Subscribe = void (*)(ZemLogin::WrapperCore&, std::uint64_t& delivered);

// The parameter list has to match what OnLoginSuccess.Set accepts; the unnamed std::size_t values
// follow the texts they belong to. `delivered` is the context pointer given to Set, here the
// address of the benchmark's counter.
std::int32_t ZEMLOGIN_CALL CountLoginSuccess(void* delivered, const zemlogin_char16* loginType,
                                             std::size_t, std::int32_t action,
                                             const zemlogin_char16* vqid, std::size_t,
                                             const zemlogin_char16* passport, std::size_t,
                                             const zemlogin_char16* uid, std::size_t) {
  benchmark::DoNotOptimize(loginType);
  benchmark::DoNotOptimize(action);
  benchmark::DoNotOptimize(vqid);
  benchmark::DoNotOptimize(passport);
  benchmark::DoNotOptimize(uid);
  // Increments the counter behind the pointer, not the pointer itself.
  ++*static_cast<std::uint64_t*>(delivered);
  return ZEMLOGIN_HANDLED;
}

// Same scheme as CountLoginSuccess: the arguments are kept observable, the counter goes up by one,
// and the event is reported as handled.
std::int32_t ZEMLOGIN_CALL CountKickOff(void* delivered, const zemlogin_char16* uid, std::size_t,
                                        std::int32_t type, const zemlogin_char16* tipText,
                                        std::size_t) {
  benchmark::DoNotOptimize(uid);
  benchmark::DoNotOptimize(type);
  benchmark::DoNotOptimize(tipText);
  ++*static_cast<std::uint64_t*>(delivered);
  return ZEMLOGIN_HANDLED;
}

std::int32_t ZEMLOGIN_CALL CountSmsFailed(void* delivered, const zemlogin_char16* desc, std::size_t,
                                          std::int32_t code) {
  benchmark::DoNotOptimize(desc);
  benchmark::DoNotOptimize(code);
  ++*static_cast<std::uint64_t*>(delivered);
  return ZEMLOGIN_HANDLED;
}

// The wrapper is handed the address of `delivered`, so the caller's counter must stay alive for as
// long as events can be raised.
void SubscribeLoginSuccess(ZemLogin::WrapperCore& wrapper, std::uint64_t& delivered) {
  wrapper.OnLoginSuccess.Set(&CountLoginSuccess, &delivered);
}
void SubscribeKickOff(ZemLogin::WrapperCore& wrapper, std::uint64_t& delivered) {
  wrapper.OnKickOff.Set(&CountKickOff, &delivered);
}
void SubscribeSmsFailed(ZemLogin::WrapperCore& wrapper, std::uint64_t& delivered) {
  wrapper.OnSendSmsFailed.Set(&CountSmsFailed, &delivered);
}

// Subscribes before the first notification, then sends the same text in each iteration. Parsing
// and conversion are repeated each time, as the sink receives only raw text.
void Dispatch(benchmark::State& state, const std::string& text, Subscribe subscribe) {
  BoundWrapper bound;
  std::uint64_t delivered = 0;
  subscribe(bound.wrapper(), delivered);
  ILoginProxyCallBack& sink = bound.sink();
  // Computed once outside the loop. It counts bytes without the NUL, so a Chinese character in the
  // text counts as three.
  const auto length = static_cast<std::uint32_t>(text.size());

  const AllocationScope allocations;
  for (auto _ : state) sink.SendToApp(text.c_str(), length);
  ReportAllocations(state, allocations);
  // Catches a text paired with the wrong subscriber: the handler would not run, `delivered` would
  // stay 0, and the timing would describe a path without delivery.
  CheckDelivered(state, delivered);
  state.counters["bytes"] = static_cast<double>(text.size());
}

// Times the full dispatch against the bare parse of the same string, one call a side per batch.
// Each side has its own counter, so a failure of either is noticed separately.
void DispatchPair(benchmark::State& state, const std::string& text, Subscribe subscribe) {
  BoundWrapper bound;
  std::uint64_t delivered = 0;
  subscribe(bound.wrapper(), delivered);
  ILoginProxyCallBack& sink = bound.sink();
  const auto length = static_cast<std::uint32_t>(text.size());
  std::uint64_t parsed = 0;
  MeasurePair(
      state, 1, [&] { sink.SendToApp(text.c_str(), length); }, [&] { parsed += ParseOnly(text); });
  CheckDelivered(state, delivered);
  CheckDelivered(state, parsed);
}

// RegisterBenchmark stores copies of its extra arguments, so `text` may be a temporary although
// the benchmarks run much later.
void Register(const std::string& name, const std::string& text, Subscribe subscribe) {
  benchmark::RegisterBenchmark(("dispatch/" + name).c_str(), Dispatch, text, subscribe);
  benchmark::RegisterBenchmark(("dispatch/" + name + "/floor_parse").c_str(), ParseFloor, text);
  benchmark::RegisterBenchmark(("pair/dispatch/" + name).c_str(), DispatchPair, text, subscribe);
}

// Each text must be paired with the subscriber of the event it raises, otherwise the delivery
// check has nothing to count.
const bool registered = [] {
  Register("login_result", LoginResultText(), SubscribeLoginSuccess);
  Register("kick_off", KickOffText(), SubscribeKickOff);
  Register("sms_failure", SmsFailureText(), SubscribeSmsFailed);
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

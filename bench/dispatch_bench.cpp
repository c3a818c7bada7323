// Dispatch: one notification from the SDK's call of the sink until its event
// has reached one subscriber, beside JsonCpp parsing the same text and nothing else.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench_sdk.h"
#include "bench_support.h"
#include "notification_texts.h"

namespace zemlogin_bench {
namespace {

using ZemLogin::HostString;

// Subscribes one counting handler to the event the text is expected to raise.
using Subscribe = void (*)(ZemLogin::WrapperCore&, std::uint64_t& delivered);

void SubscribeLoginSuccess(ZemLogin::WrapperCore& wrapper, std::uint64_t& delivered) {
  wrapper.OnLoginSuccess +=
      [&delivered](const HostString& loginType, std::int32_t action, const HostString& vqid,
                   const HostString& passport, const HostString& uid) {
        benchmark::DoNotOptimize(loginType->data());
        benchmark::DoNotOptimize(action);
        benchmark::DoNotOptimize(vqid->data());
        benchmark::DoNotOptimize(passport->data());
        benchmark::DoNotOptimize(uid->data());
        ++delivered;
      };
}

void SubscribeKickOff(ZemLogin::WrapperCore& wrapper, std::uint64_t& delivered) {
  wrapper.OnKickOff +=
      [&delivered](const HostString& uid, std::int32_t type, const HostString& tipText) {
        benchmark::DoNotOptimize(uid->data());
        benchmark::DoNotOptimize(type);
        benchmark::DoNotOptimize(tipText->data());
        ++delivered;
      };
}

void SubscribeSmsFailed(ZemLogin::WrapperCore& wrapper, std::uint64_t& delivered) {
  wrapper.OnSendSmsFailed += [&delivered](const HostString& desc, std::int32_t code) {
    benchmark::DoNotOptimize(desc->data());
    benchmark::DoNotOptimize(code);
    ++delivered;
  };
}

void Dispatch(benchmark::State& state, const std::string& text, Subscribe subscribe) {
  BoundWrapper bound;
  std::uint64_t delivered = 0;
  subscribe(bound.wrapper(), delivered);
  ILoginProxyCallBack& sink = bound.sink();
  const auto length = static_cast<std::uint32_t>(text.size());

  const AllocationScope allocations;
  for (auto _ : state) sink.SendToApp(text.c_str(), length);
  ReportAllocations(state, allocations);
  CheckDelivered(state, delivered);
  state.counters["bytes"] = static_cast<double>(text.size());
}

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

void Register(const std::string& name, const std::string& text, Subscribe subscribe) {
  benchmark::RegisterBenchmark(("dispatch/" + name).c_str(), Dispatch, text, subscribe);
  benchmark::RegisterBenchmark(("dispatch/" + name + "/floor_parse").c_str(), ParseFloor, text);
  benchmark::RegisterBenchmark(("pair/dispatch/" + name).c_str(), DispatchPair, text, subscribe);
}

const bool registered = [] {
  Register("login_result", LoginResultText(), SubscribeLoginSuccess);
  Register("kick_off", KickOffText(), SubscribeKickOff);
  Register("sms_failure", SmsFailureText(), SubscribeSmsFailed);
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

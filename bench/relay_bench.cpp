// Relay: a 4 KiB packet crossing the bridge in either direction, beside the bare
// platform conversion of the same bytes. The codeset is UTF-8 (C.UTF-8), so the
// CJK packet's ANSI form is UTF-8.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench_sdk.h"
#include "bench_support.h"
#include "notification_texts.h"
#include "platform/platform.h"

namespace zemlogin_bench {
namespace {

using ZemLogin::HostString;
namespace platform = ZemLogin::platform;

constexpr std::uint64_t kRequestId = 7;

// The one handler of the relay-out paths: counts what reached the host.
std::int32_t ZEMLOGIN_CALL CountPacket(void* delivered, std::uint64_t reqId,
                                       const zemlogin_char16* data, std::size_t) {
  benchmark::DoNotOptimize(reqId);
  benchmark::DoNotOptimize(data);
  ++*static_cast<std::uint64_t*>(delivered);
  return ZEMLOGIN_HANDLED;
}

// Stores the address of `delivered` in the wrapper, so the counter must outlive the relaying.
void CountDeliveries(BoundWrapper& bound, std::uint64_t& delivered) {
  bound.wrapper().OnSendToServer.Set(&CountPacket, &delivered);
}

// The floors: the bare platform conversion in each direction.
void ConvertOut(const std::string& packet) {
  // The view carries the length, so the conversion does not have to search for a terminating NUL.
  std::u16string text = platform::AnsiToUtf16(std::string_view(packet));
  // Makes the result observable; otherwise the compiler could drop work whose output is unused.
  benchmark::DoNotOptimize(text.data());
}
// Takes text that is already UTF-16, so only the one conversion is timed. Best fit is forbidden,
// as in the password conversions of the digest benchmark.
void ConvertIn(const std::u16string& data) {
  std::string text = platform::Utf16ToAnsi(data, platform::BestFit::kForbidden);
  benchmark::DoNotOptimize(text.data());
}

// SDK to host: the sink's SendToServer until OnSendToServer reached one subscriber.
void RelayOut(benchmark::State& state, const std::string& packet) {
  BoundWrapper bound;
  std::uint64_t delivered = 0;
  CountDeliveries(bound, delivered);
  ILoginProxyCallBack& sink = bound.sink();

  const AllocationScope allocations;
  // The sink gets no length, so the packet has to be free of zero bytes; both packet builders
  // produce such text.
  for (auto _ : state) sink.SendToServer(kRequestId, packet.c_str());
  ReportAllocations(state, allocations);
  CheckDelivered(state, delivered);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(packet.size()));
}

// Runs without a BoundWrapper: the difference from RelayOut is what the bridge adds to the
// conversion, in time and in allocations.
void RelayOutFloor(benchmark::State& state, const std::string& packet) {
  const AllocationScope allocations;
  for (auto _ : state) ConvertOut(packet);
  ReportAllocations(state, allocations);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(packet.size()));
}

// Host to SDK: ServerSendToLoginSdk until the SDK received the ANSI text.
void RelayIn(benchmark::State& state, const std::string& packet) {
  BoundWrapper bound;
  // The host's text is prepared before the allocation scope opens, so converting it is not charged
  // to the relay.
  const HostString data = platform::AnsiToUtf16(packet);
  const SdkReceived& received = bound.received();
  std::uint64_t delivered = 0;

  const AllocationScope allocations;
  for (auto _ : state) {
    bound.wrapper().ServerSendToLoginSdk(kRequestId, data);
    // Read right after the call, so an iteration counts only if the SDK holds a packet pointer by
    // the time ServerSendToLoginSdk has returned.
    delivered += received.packet != nullptr;
    benchmark::DoNotOptimize(received.packet);
  }
  ReportAllocations(state, allocations);
  CheckDelivered(state, delivered);
  // Counts the bytes of the ANSI packet, not of the UTF-16 input, so throughput is comparable in
  // both directions. For the 4096-byte CJK packet the UTF-16 form is 1366 units, or 2732 bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(packet.size()));
}

void RelayInFloor(benchmark::State& state, const std::string& packet) {
  const std::u16string data = platform::AnsiToUtf16(packet);
  const AllocationScope allocations;
  for (auto _ : state) ConvertIn(data);
  ReportAllocations(state, allocations);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(packet.size()));
}

// Both directions again, each beside its floor in alternating batches.
constexpr std::size_t kRelayBatch = 4;

// The subscriber is set before measuring, and only the relay side touches `delivered`; the floor
// converts the same packet without the bridge.
void RelayOutPair(benchmark::State& state, const std::string& packet) {
  BoundWrapper bound;
  std::uint64_t delivered = 0;
  CountDeliveries(bound, delivered);
  ILoginProxyCallBack& sink = bound.sink();
  MeasurePair(
      state, kRelayBatch, [&] { sink.SendToServer(kRequestId, packet.c_str()); },
      [&] { ConvertOut(packet); });
  // `delivered` rises once per call, not once per batch, so the batch size of 4 is passed along
  // for the check.
  CheckDelivered(state, delivered, kRelayBatch);
}

void RelayInPair(benchmark::State& state, const std::string& packet) {
  BoundWrapper bound;
  const HostString data = platform::AnsiToUtf16(packet);
  const SdkReceived& received = bound.received();
  // Both sides start from the same UTF-16 text; the floor dereferences `data` to reach the
  // std::u16string inside.
  MeasurePair(
      state, kRelayBatch,
      [&] {
        bound.wrapper().ServerSendToLoginSdk(kRequestId, data);
        benchmark::DoNotOptimize(received.packet);
      },
      [&] { ConvertIn(*data); });
  // This pair keeps no counter, so the check looks at the pointer left after the last call. A null
  // marks the benchmark as failed instead of reporting its times.
  if (received.packet == nullptr) state.SkipWithError("the SDK received no packet");
}

// Gives a packet six benchmarks: each direction alone, its floor, and the two as a pair. The
// packet is copied into each registration, so the caller's temporary may end.
void Register(const std::string& name, const std::string& packet) {
  benchmark::RegisterBenchmark(("relay_out/" + name).c_str(), RelayOut, packet);
  benchmark::RegisterBenchmark(("relay_out/" + name + "/floor_ansi_to_utf16").c_str(),
                               RelayOutFloor, packet);
  benchmark::RegisterBenchmark(("relay_in/" + name).c_str(), RelayIn, packet);
  benchmark::RegisterBenchmark(("relay_in/" + name + "/floor_utf16_to_ansi").c_str(), RelayInFloor,
                               packet);
  benchmark::RegisterBenchmark(("pair/relay_out/" + name).c_str(), RelayOutPair, packet);
  benchmark::RegisterBenchmark(("pair/relay_in/" + name).c_str(), RelayInPair, packet);
}

// Runs before main. Both packets are 4096 bytes, but ASCII becomes 4096 UTF-16 units and CJK 1366,
// so the two cases stress the conversion differently.
const bool registered = [] {
  Register("ascii_4k", AsciiPacket(4096));
  Register("cjk_4k", CjkUtf8Packet(4096));
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

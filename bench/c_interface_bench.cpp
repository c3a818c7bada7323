// C interface: what the C functions of zemlogin.h, and LoginWrapper written
// over them, add to a path beside the same path on WrapperCore directly (a
// counting C handler in the core's slot, copying nothing).
//   - dispatch: the login result of dispatch_bench, from LoginSdkSendToApp to
//     one OnLoginSuccess subscriber or handler;
//   - raise: one SDK log line ("short line") from OnSDKLogCallback to one
//     OnSDKLogMsg subscriber or handler;
//   - SendLoginRequest with a 12-character password until the SDK holds the
//     digest, through zemlogin_send_login_request on a handle bound to the
//     do-nothing SDK.
// Each pair also times a plain call through a volatile function pointer in the
// same iterations, the yardstick for what the C interface adds in nanoseconds.
//
// The benchmark links the bridge statically, so a call of a zemlogin_ function
// is a direct call here; a host calls it through its import table (one
// indirect jump more per call into the bridge).
//
// Variants that split the added cost apart, each beside the same direct path:
//   c_handler       the direct side's handler installed on a zemlogin_wrapper
//                   with zemlogin_set_..._handler: the C entry point and its
//                   barrier;
//   c_handler_copy  the same handler copying each text into a HostString the
//                   thread keeps, as LoginWrapper's trampoline does with a log
//                   line before it raises its event;
//   entry_copies    the copies zemlogin_send_login_request makes of its texts
//                   (SecretIn for the password), then the core's call: the entry
//                   point without the C call and its barrier.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_sdk.h"
#include "bench_support.h"
#include "capi/c_interface.h"
#include "notification_texts.h"
#include "wrapper/wrapper_core.h"
#include "zemlogin/login_wrapper.h"
#include "zemlogin/reused_text.h"
#include "zemlogin/zemlogin.h"

namespace zemlogin_bench {
namespace {

using ZemLogin::HostString;
using ZemLogin::LoginWrapper;
using ZemLogin::WrapperCore;

// ---- The yardstick: one plain call ----------------------------------------

#if defined(__GNUC__)
__attribute__((noinline))
#endif
void PlainCall(std::uint64_t* calls) {
  ++*calls;
}
// Read anew for every call, so the compiler can neither inline nor hoist it.
void (*volatile plainCall)(std::uint64_t*) = &PlainCall;

constexpr std::size_t kCallBatch = 1024;

// MeasurePair (bench_support.h) with a third side: a batch of plain calls timed
// in the same iterations. Reports what MeasurePair reports, and "call_ns" (one
// plain call), "added_ns" (bridge_ns - floor_ns) and "added_calls" (added_ns in
// plain calls). The three sides take turns being first.
template <class Waist, class Direct>
void MeasureWaist(benchmark::State& state, std::size_t batch, Waist&& waist, Direct&& direct) {
  using Clock = std::chrono::steady_clock;
  Clock::duration waistTime{};
  Clock::duration directTime{};
  Clock::duration callTime{};
  std::uint64_t waistAllocs = 0;
  std::uint64_t directAllocs = 0;
  std::uint64_t callAllocs = 0;
  std::uint64_t calls = 0;
  auto plain = [&calls] { plainCall(&calls); };
  auto run = [](std::size_t n, auto& body, Clock::duration& time, std::uint64_t& allocs) {
    const std::uint64_t allocsBefore = OperatorNewCalls();
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < n; ++i) body();
    time += Clock::now() - start;
    allocs += OperatorNewCalls() - allocsBefore;
  };
  unsigned turn = 0;
  for (auto _ : state) {
    switch (turn) {
      case 0:
        run(batch, waist, waistTime, waistAllocs);
        run(batch, direct, directTime, directAllocs);
        run(kCallBatch, plain, callTime, callAllocs);
        break;
      case 1:
        run(batch, direct, directTime, directAllocs);
        run(kCallBatch, plain, callTime, callAllocs);
        run(batch, waist, waistTime, waistAllocs);
        break;
      default:
        run(kCallBatch, plain, callTime, callAllocs);
        run(batch, waist, waistTime, waistAllocs);
        run(batch, direct, directTime, directAllocs);
        break;
    }
    turn = (turn + 1) % 3;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double n = iterations * static_cast<double>(batch);
  if (n == 0) return;
  const double waistNs = std::chrono::duration<double, std::nano>(waistTime).count() / n;
  const double directNs = std::chrono::duration<double, std::nano>(directTime).count() / n;
  const double callNs = std::chrono::duration<double, std::nano>(callTime).count() /
                        (iterations * static_cast<double>(kCallBatch));
  state.counters["bridge_ns"] = waistNs;
  state.counters["floor_ns"] = directNs;
  state.counters["ratio"] = waistNs / directNs;
  state.counters["bridge_allocs"] = static_cast<double>(waistAllocs) / n;
  state.counters["floor_allocs"] = static_cast<double>(directAllocs) / n;
  state.counters["call_ns"] = callNs;
  state.counters["added_ns"] = waistNs - directNs;
  state.counters["added_calls"] = (waistNs - directNs) / callNs;
  if (callAllocs != 0 || calls != static_cast<std::uint64_t>(state.iterations()) * kCallBatch) {
    state.SkipWithError("the plain call did not run once per call, or allocated");
  }
}

// A plain call alone, for the record.
void PlainCallAlone(benchmark::State& state) {
  std::uint64_t calls = 0;
  const AllocationScope allocations;
  for (auto _ : state) plainCall(&calls);
  ReportAllocations(state, allocations);
  CheckDelivered(state, calls);
}

// ---- Handles ---------------------------------------------------------------

// A C handle from zemlogin_create, as a C host holds one.
struct CreatedHandle {
  zemlogin_wrapper* handle = zemlogin_create();
  CreatedHandle() {
    if (!handle) throw std::bad_alloc();
  }
  ~CreatedHandle() { zemlogin_destroy(handle); }
  CreatedHandle(const CreatedHandle&) = delete;
  CreatedHandle& operator=(const CreatedHandle&) = delete;
};

// What the handlers of the C variants count into.
struct Counted {
  std::uint64_t delivered = 0;
};

// ---- Dispatch of a login result -------------------------------------------

const std::string& LoginText() {
  static const std::string text = LoginResultText();
  return text;
}
std::uint32_t LoginTextLength() { return static_cast<std::uint32_t>(LoginText().size()); }

// The LoginWrapper's subscriber: touches its arguments and counts.
struct LoginSubscriber {
  std::uint64_t* delivered;
  void operator()(const HostString& loginType, std::int32_t action, const HostString& vqid,
                  const HostString& passport, const HostString& uid) const {
    benchmark::DoNotOptimize(loginType->data());
    benchmark::DoNotOptimize(action);
    benchmark::DoNotOptimize(vqid->data());
    benchmark::DoNotOptimize(passport->data());
    benchmark::DoNotOptimize(uid->data());
    ++*delivered;
  }
};

std::int32_t ZEMLOGIN_CALL CountLoginSuccess(void* user, const zemlogin_char16* type, std::size_t,
                                             std::int32_t action, const zemlogin_char16* vqid,
                                             std::size_t, const zemlogin_char16* passport,
                                             std::size_t, const zemlogin_char16* uid, std::size_t) {
  benchmark::DoNotOptimize(type);
  benchmark::DoNotOptimize(action);
  benchmark::DoNotOptimize(vqid);
  benchmark::DoNotOptimize(passport);
  benchmark::DoNotOptimize(uid);
  ++static_cast<Counted*>(user)->delivered;
  return ZEMLOGIN_HANDLED;
}

// As LoginWrapper's trampoline: each text copied into a HostString first.
std::int32_t ZEMLOGIN_CALL CopyLoginSuccess(void* user, const zemlogin_char16* type,
                                            std::size_t typeLength, std::int32_t action,
                                            const zemlogin_char16* vqid, std::size_t vqidLength,
                                            const zemlogin_char16* passport,
                                            std::size_t passportLength, const zemlogin_char16* uid,
                                            std::size_t uidLength) {
  const HostString t = ZemLogin::detail::In(type, typeLength);
  const HostString v = ZemLogin::detail::In(vqid, vqidLength);
  const HostString p = ZemLogin::detail::In(passport, passportLength);
  const HostString u = ZemLogin::detail::In(uid, uidLength);
  LoginSubscriber{&static_cast<Counted*>(user)->delivered}(t, action, v, p, u);
  return ZEMLOGIN_HANDLED;
}

// The login result's path: the sink's text until OnLoginSuccess.
struct LoginResultPath {
  static constexpr auto kCount = &CountLoginSuccess;
  static constexpr auto kCopy = &CopyLoginSuccess;
  static constexpr std::size_t kBatch = 1;

  static void Subscribe(LoginWrapper& wrapper, Counted& counted) {
    wrapper.OnLoginSuccess += LoginSubscriber{&counted.delivered};
  }
  static void SetHandler(zemlogin_wrapper* handle, decltype(kCount) handler, Counted& counted) {
    zemlogin_set_login_success_handler(handle, handler, &counted);
  }
  static void SetHandler(WrapperCore& core, decltype(kCount) handler, Counted& counted) {
    core.OnLoginSuccess.Set(handler, &counted);
  }
  static void Drive(LoginWrapper& wrapper) {
    wrapper.LoginSdkSendToApp(LoginText().c_str(), LoginTextLength());
  }
  static void Drive(zemlogin_wrapper* handle) {
    zemlogin_login_sdk_send_to_app(handle, LoginText().c_str(), LoginTextLength());
  }
  static void Drive(WrapperCore& core) {
    core.LoginSdkSendToApp(LoginText().c_str(), LoginTextLength());
  }
};

// ---- Raise with one subscriber ---------------------------------------------

const char kLogLine[] = "short line";
constexpr auto kLogLineLength = static_cast<std::uint32_t>(sizeof(kLogLine) - 1);

struct LogSubscriber {
  std::uint64_t* delivered;
  void operator()(const HostString& msg) const {
    benchmark::DoNotOptimize(msg->data());
    ++*delivered;
  }
};

std::int32_t ZEMLOGIN_CALL CountLogLine(void* user, const zemlogin_char16* msg, std::size_t) {
  benchmark::DoNotOptimize(msg);
  ++static_cast<Counted*>(user)->delivered;
  return ZEMLOGIN_HANDLED;
}

std::int32_t ZEMLOGIN_CALL CopyLogLine(void* user, const zemlogin_char16* msg,
                                       std::size_t msgLength) {
  static ZemLogin::detail::ThreadTexts texts;
  const ZemLogin::detail::ReusedText m(texts, msg, msgLength);
  LogSubscriber{&static_cast<Counted*>(user)->delivered}(m.get());
  return ZEMLOGIN_HANDLED;
}

// The log line's path: the SDK's log callback until OnSDKLogMsg.
struct LogLinePath {
  static constexpr auto kCount = &CountLogLine;
  static constexpr auto kCopy = &CopyLogLine;
  static constexpr std::size_t kBatch = 256;

  static void Subscribe(LoginWrapper& wrapper, Counted& counted) {
    wrapper.OnSDKLogMsg += LogSubscriber{&counted.delivered};
  }
  static void SetHandler(zemlogin_wrapper* handle, decltype(kCount) handler, Counted& counted) {
    zemlogin_set_sdk_log_msg_handler(handle, handler, &counted);
  }
  static void SetHandler(WrapperCore& core, decltype(kCount) handler, Counted& counted) {
    core.OnSDKLogMsg.Set(handler, &counted);
  }
  static void Drive(LoginWrapper& wrapper) { wrapper.OnSDKLogCallback(kLogLine, kLogLineLength); }
  static void Drive(zemlogin_wrapper* handle) {
    zemlogin_on_sdk_log_callback(handle, kLogLine, kLogLineLength);
  }
  static void Drive(WrapperCore& core) { core.OnSDKLogCallback(kLogLine, kLogLineLength); }
};

// ---- The two sides of a path -------------------------------------------------

enum class Waist { kLoginWrapper, kCHandler, kCHandlerCopy };

// One of the waist's forms, with one counting subscriber or handler on the
// path's event; Run() drives the path as the sink would.
template <class Path>
class WaistSide {
 public:
  explicit WaistSide(Waist form) : form_(form) {
    switch (form) {
      case Waist::kLoginWrapper:
        wrapper_ = std::make_unique<LoginWrapper>();
        Path::Subscribe(*wrapper_, counted_);
        break;
      case Waist::kCHandler:
        Path::SetHandler(handle_.handle, Path::kCount, counted_);
        break;
      case Waist::kCHandlerCopy:
        Path::SetHandler(handle_.handle, Path::kCopy, counted_);
        break;
    }
  }
  void Run() {
    if (form_ == Waist::kLoginWrapper) {
      Path::Drive(*wrapper_);
    } else {
      Path::Drive(handle_.handle);
    }
  }
  std::uint64_t delivered() const { return counted_.delivered; }

 private:
  Waist form_;
  Counted counted_;
  CreatedHandle handle_;
  std::unique_ptr<LoginWrapper> wrapper_;
};

// The direct side: WrapperCore with the counting handler in its own slot.
template <class Path>
class DirectSide {
 public:
  DirectSide() : core_(DoNothingModules()) { Path::SetHandler(core_, Path::kCount, counted_); }
  void Run() { Path::Drive(core_); }
  std::uint64_t delivered() const { return counted_.delivered; }

 private:
  WrapperCore core_;
  Counted counted_;
};

template <class Side>
void RunAlone(benchmark::State& state, Side& side) {
  const AllocationScope allocations;
  for (auto _ : state) side.Run();
  ReportAllocations(state, allocations);
  CheckDelivered(state, side.delivered());
}

template <class Path>
void ThroughC(benchmark::State& state, Waist form) {
  WaistSide<Path> waist(form);
  RunAlone(state, waist);
}

template <class Path>
void Directly(benchmark::State& state) {
  DirectSide<Path> direct;
  RunAlone(state, direct);
}

template <class Path>
void Pair(benchmark::State& state, Waist form) {
  WaistSide<Path> waist(form);
  DirectSide<Path> direct;
  MeasureWaist(
      state, Path::kBatch, [&] { waist.Run(); }, [&] { direct.Run(); });
  CheckDelivered(state, waist.delivered(), Path::kBatch);
  CheckDelivered(state, direct.delivered(), Path::kBatch);
}

// ---- SendLoginRequest --------------------------------------------------------

const HostString kUser = std::u16string(u"zhangsan@example.com");
const HostString kPassword = std::u16string(u"Secret#12345");  // 12 characters

enum class Request { kThroughC, kEntryCopies };

void SendThroughC(zemlogin_wrapper* handle) {
  using ZemLogin::detail::Data;
  using ZemLogin::detail::Size;
  zemlogin_send_login_request(handle, Data(kUser), Size(kUser), Data(kPassword), Size(kPassword));
}

// What zemlogin_send_login_request does inside its barrier.
void SendWithEntryCopies(WrapperCore& core) {
  using ZemLogin::detail::Data;
  using ZemLogin::detail::Size;
  const ZemLogin::cinterface::SecretIn password(Data(kPassword), Size(kPassword));
  core.SendLoginRequest(ZemLogin::cinterface::In(Data(kUser), Size(kUser)), password.get());
}

void SendLoginRequestAlone(benchmark::State& state, Request form) {
  BoundHandle handle;
  BoundWrapper bound;  // for what the SDK received; requests need no sink
  const SdkReceived& received = bound.received();
  const std::uint64_t before = received.loginRequests;
  const AllocationScope allocations;
  if (form == Request::kThroughC) {
    for (auto _ : state) SendThroughC(handle.get());
  } else {
    for (auto _ : state) SendWithEntryCopies(handle.get()->core);
  }
  ReportAllocations(state, allocations);
  CheckDelivered(state, received.loginRequests - before);
}

void SendLoginRequestDirectly(benchmark::State& state) {
  BoundWrapper bound;
  const SdkReceived& received = bound.received();
  const std::uint64_t before = received.loginRequests;
  const AllocationScope allocations;
  for (auto _ : state) bound.wrapper().SendLoginRequest(kUser, kPassword);
  ReportAllocations(state, allocations);
  CheckDelivered(state, received.loginRequests - before);
}

constexpr std::size_t kRequestBatch = 32;

void SendLoginRequestPair(benchmark::State& state, Request form) {
  BoundHandle handle;
  BoundWrapper bound;  // the same SDK object as the handle's; requests need no sink
  const SdkReceived& received = bound.received();
  std::uint64_t throughWaist = 0;
  std::uint64_t direct = 0;
  MeasureWaist(
      state, kRequestBatch,
      [&] {
        const std::uint64_t before = received.loginRequests;
        if (form == Request::kThroughC) {
          SendThroughC(handle.get());
        } else {
          SendWithEntryCopies(handle.get()->core);
        }
        throughWaist += received.loginRequests - before;
      },
      [&] {
        const std::uint64_t before = received.loginRequests;
        bound.wrapper().SendLoginRequest(kUser, kPassword);
        direct += received.loginRequests - before;
      });
  CheckDelivered(state, throughWaist, kRequestBatch);
  CheckDelivered(state, direct, kRequestBatch);
}

// ---- Registration -------------------------------------------------------------

struct Variant {
  const char* suffix;
  Waist form;
};
constexpr Variant kVariants[] = {
    {"", Waist::kLoginWrapper},
    {"/c_handler", Waist::kCHandler},
    {"/c_handler_copy", Waist::kCHandlerCopy},
};

// A path's direct side alone, and its waist's forms alone and beside it.
template <class Path>
void RegisterPath(const std::string& name) {
  benchmark::RegisterBenchmark((name + "/floor_core").c_str(), Directly<Path>);
  for (const Variant& v : kVariants) {
    benchmark::RegisterBenchmark((name + v.suffix).c_str(), ThroughC<Path>, v.form);
    benchmark::RegisterBenchmark(("pair/" + name + v.suffix).c_str(), Pair<Path>, v.form);
  }
}

const bool registered = [] {
  benchmark::RegisterBenchmark("c_interface/plain_call", PlainCallAlone);

  RegisterPath<LoginResultPath>("c_interface/dispatch/login_result");
  RegisterPath<LogLinePath>("c_interface/raise/1");

  const std::string request = "c_interface/send_login_request";
  benchmark::RegisterBenchmark((request + "/floor_core").c_str(), SendLoginRequestDirectly);
  benchmark::RegisterBenchmark(request.c_str(), SendLoginRequestAlone, Request::kThroughC);
  benchmark::RegisterBenchmark((request + "/entry_copies").c_str(), SendLoginRequestAlone,
                               Request::kEntryCopies);
  benchmark::RegisterBenchmark(("pair/" + request).c_str(), SendLoginRequestPair,
                               Request::kThroughC);
  benchmark::RegisterBenchmark(("pair/" + request + "/entry_copies").c_str(), SendLoginRequestPair,
                               Request::kEntryCopies);
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

// Native threads that call into .NET for the .NET benchmark: each run starts
// one thread, which makes one call first (a thread's first call into the
// runtime attaches it) and then times `count` more with a steady clock, so the
// time is that of the calls and nothing else. The bridge's side is driven as
// the SDK drives it, through the sink's virtual table; the floor's side calls
// a handler with the parameters of the bridge's C handler. A run returns the
// nanoseconds of the timed calls, or -1 when a floor call returned other than
// `expected` (the bridge's side is checked by what its subscriber heard).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

#include "sdk/login_proxy.h"

#define DRIVER_API extern "C" __attribute__((visibility("default")))

namespace {

// The shape of zemlogin_sdk_log_msg_handler.
using TextHandler = int (*)(void* user, const char16_t* text, std::size_t length);
// The shape of zemlogin_login_success_handler.
using LoginHandler = int (*)(void* user, const char16_t* loginType, std::size_t loginTypeLength,
                             int action, const char16_t* vqid, std::size_t vqidLength,
                             const char16_t* passport, std::size_t passportLength,
                             const char16_t* uid, std::size_t uidLength);

// Runs call() once, then `count` times timed, on a new thread.
template <typename Call>
std::int64_t OnNewThread(std::int64_t count, Call call) {
  std::int64_t ns = -1;
  std::thread thread([&] {
    bool ok = call();
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < count; ++i) ok &= call();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ns = ok ? std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() : -1;
  });
  thread.join();
  return ns;
}

}  // namespace

DRIVER_API std::int64_t driver_run_sink_log(ILoginProxyCallBack* sink, const char* text,
                                            std::int64_t count) {
  const auto length = static_cast<std::uint32_t>(std::strlen(text));
  return OnNewThread(count, [&] {
    sink->CallbackLog(text, length);
    return true;
  });
}

DRIVER_API std::int64_t driver_run_sink_send_to_app(ILoginProxyCallBack* sink, const char* text,
                                                    std::int64_t count) {
  const auto length = static_cast<std::uint32_t>(std::strlen(text));
  return OnNewThread(count, [&] {
    sink->SendToApp(text, length);
    return true;
  });
}

DRIVER_API std::int64_t driver_run_text(TextHandler handler, void* user,
                                        const char16_t* const* texts, const std::size_t* lengths,
                                        int expected, std::int64_t count) {
  return OnNewThread(count, [&] { return handler(user, texts[0], lengths[0]) == expected; });
}

DRIVER_API std::int64_t driver_run_login(LoginHandler handler, void* user,
                                         const char16_t* const* texts, const std::size_t* lengths,
                                         int action, int expected, std::int64_t count) {
  return OnNewThread(count, [&] {
    return handler(user, texts[0], lengths[0], action, texts[1], lengths[1], texts[2], lengths[2],
                   texts[3], lengths[3]) == expected;
  });
}

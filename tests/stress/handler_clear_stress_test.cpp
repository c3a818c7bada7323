// SDK threads deliver log lines while the host installs a handler with data of
// its own, lets a delivery reach it, clears it and frees the data: once the
// clearing call has returned the handler must not run. Under AddressSanitizer
// a late call is a heap-use-after-free; elsewhere the data is marked cleared
// before it is freed (and kept a while), so a late call is counted.
// The C++ API, whose handlers are removed under its subscription lock, must
// not wait. ZEMLOGIN_STRESS_COUNT sets the rounds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "capi/c_interface.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "wrapper/fake_module_system.h"
#include "wrapper/wrapper_test_support.h"
#include "zemlogin/login_wrapper.h"

namespace ZemLogin::stress {
namespace {

using ZemLogin::testing::H;
using ZemLogin::testing::PlatformWithDouble;

constexpr int kSdkThreads = 4;
constexpr int kDefaultRounds = 20000;
// Freed data kept this many rounds, so a late call in a plain build reads the
// mark rather than freed memory.
constexpr std::size_t kKeptRounds = 64;
constexpr int kDeliveryWaitYields = 1000000;

int Rounds() {
  const char* value = std::getenv("ZEMLOGIN_STRESS_COUNT");
  const int count = value != nullptr ? std::atoi(value) : 0;
  return count > 0 ? count : kDefaultRounds;
}

// What a host hands over as `user`.
struct HostData {
  std::atomic<bool> cleared{false};
  std::atomic<long> heard{0};
};
std::atomic<long> g_lateCalls{0};

std::int32_t ZEMLOGIN_CALL HearLine(void* user, const zemlogin_char16*, size_t) {
  auto* data = static_cast<HostData*>(user);
  if (data->cleared.load()) g_lateCalls.fetch_add(1);
  // A handler that takes a moment, so clears land while calls are running.
  for (int i = 0; i < 64; ++i) data->heard.fetch_add(1, std::memory_order_relaxed);
  return ZEMLOGIN_HANDLED;
}

std::int32_t ZEMLOGIN_CALL IgnoreLine(void*, const zemlogin_char16*, size_t) {
  return ZEMLOGIN_HANDLED;
}

// An SDK wrapper bound to the double, with SDK threads delivering until stopped.
class Delivering {
 public:
  Delivering() : handle_(PlatformWithDouble()) {
    ok_ = handle_.core.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false);
    for (int t = 0; t < kSdkThreads; ++t) {
      threads_.emplace_back([this] {
        while (running_.load()) sdkdouble_callback_log("line", 4);
      });
    }
  }
  ~Delivering() {
    running_ = false;
    for (std::thread& thread : threads_) thread.join();
    handle_.core.Dispose();
  }
  bool ok() const { return ok_; }
  zemlogin_wrapper* handle() { return &handle_; }

 private:
  SdkDoubleReset reset_;
  zemlogin_wrapper handle_;
  bool ok_ = false;
  std::atomic<bool> running_{true};
  std::vector<std::thread> threads_;
};

TEST(HandlerClearStressTest, AClearedHandlerNeverRunsOnceTheClearingCallHasReturned) {
  g_lateCalls = 0;
  Delivering sdk;
  ASSERT_TRUE(sdk.ok());
  std::vector<std::unique_ptr<HostData>> kept;
  long reached = 0;
  for (int round = 0; round < Rounds(); ++round) {
    auto data = std::make_unique<HostData>();
    zemlogin_set_sdk_log_msg_handler(sdk.handle(), &HearLine, data.get());
    for (int i = 0; i < kDeliveryWaitYields && data->heard.load() == 0; ++i) {
      std::this_thread::yield();
    }
    if (data->heard.load() != 0) ++reached;
    // Every other round replaces instead of clearing: the replaced handler is
    // just as gone.
    if (round % 2 == 0) {
      zemlogin_set_sdk_log_msg_handler(sdk.handle(), nullptr, nullptr);
    } else {
      zemlogin_set_sdk_log_msg_handler(sdk.handle(), &IgnoreLine, nullptr);
      zemlogin_set_sdk_log_msg_handler(sdk.handle(), nullptr, nullptr);
    }
    data->cleared = true;
    kept.push_back(std::move(data));
    if (kept.size() > kKeptRounds) kept.erase(kept.begin());  // freed here
  }
  EXPECT_EQ(g_lateCalls.load(), 0) << "a handler ran after the call that cleared it returned";
  EXPECT_GT(reached, Rounds() / 2) << "too few rounds overlapped a delivery to show anything";
}

// Inside a handler the setter cannot wait for its own raise; it returns at
// once, and later deliveries call the handler installed there.
struct SelfClearing {
  zemlogin_wrapper* handle;
  std::atomic<long> calls{0};
};

std::int32_t ZEMLOGIN_CALL ClearItself(void* user, const zemlogin_char16*, size_t) {
  auto* self = static_cast<SelfClearing*>(user);
  self->calls.fetch_add(1);
  zemlogin_set_sdk_log_msg_handler(self->handle, nullptr, nullptr);
  return ZEMLOGIN_HANDLED;
}

TEST(HandlerClearStressTest, AHandlerClearingItselfWhileOthersDeliverReturnsAndStaysCleared) {
  Delivering sdk;
  ASSERT_TRUE(sdk.ok());
  SelfClearing self{sdk.handle()};
  for (int round = 0; round < 200; ++round) {
    const long before = self.calls.load();
    // A raise that read the handler before a clear may still call it and clear
    // the one installed meanwhile: installing again is what the host does then.
    for (int attempt = 0; attempt < 10 && self.calls.load() == before; ++attempt) {
      zemlogin_set_sdk_log_msg_handler(sdk.handle(), &ClearItself, &self);
      for (int i = 0; i < kDeliveryWaitYields / 10 && self.calls.load() == before; ++i) {
        std::this_thread::yield();
      }
    }
    ASSERT_GT(self.calls.load(), before) << "round " << round << ": no delivery arrived";
  }
  // Outside the raises the clear waits, so nothing is counted after it.
  zemlogin_set_sdk_log_msg_handler(sdk.handle(), nullptr, nullptr);
  const long after = self.calls.load();
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_EQ(self.calls.load(), after);
}

// A handler held inside its call until the test lets it go.
struct Held {
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
};

std::int32_t ZEMLOGIN_CALL HoldLine(void* user, const zemlogin_char16*, size_t) {
  auto* held = static_cast<Held*>(user);
  held->entered = true;
  while (!held->release.load()) std::this_thread::yield();
  return ZEMLOGIN_HANDLED;
}

// Clears the handler on a thread of its own while one delivery holds it; tells
// whether the clear returned while the handler was still held.
bool ClearReturnedWhileHeld(bool waits) {
  SdkDoubleReset reset;
  zemlogin_wrapper handle(PlatformWithDouble());
  EXPECT_TRUE(handle.core.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
  zemlogin_set_replacement_waits(&handle, waits ? 1 : 0);
  Held held;
  zemlogin_set_sdk_log_msg_handler(&handle, &HoldLine, &held);
  std::thread sdkThread([] { sdkdouble_callback_log("line", 4); });
  while (!held.entered.load()) std::this_thread::yield();
  std::atomic<bool> cleared{false};
  std::thread host([&] {
    zemlogin_set_sdk_log_msg_handler(&handle, nullptr, nullptr);
    cleared = true;
  });
  for (int i = 0; i < 100000 && !cleared.load(); ++i) std::this_thread::yield();
  const bool returnedWhileHeld = cleared.load();
  held.release = true;
  host.join();
  sdkThread.join();
  EXPECT_TRUE(cleared.load());
  handle.core.Dispose();
  return returnedWhileHeld;
}

TEST(HandlerClearTest, AClearWaitsForTheCallInProgressUnlessReplacementsAreSetNotToWait) {
  EXPECT_FALSE(ClearReturnedWhileHeld(/*waits=*/true));
  EXPECT_TRUE(ClearReturnedWhileHeld(/*waits=*/false));
}

// The C++ API removes its handler under its subscription lock when an event
// loses its last subscriber, and a subscriber may subscribe meanwhile: the
// removal must not wait for that raise, which waits for the lock.
TEST(HandlerClearTest, TheCppApiUnsubscribingWhileASubscriberSubscribesDoesNotDeadlock) {
  SdkDoubleReset reset;
  LoginWrapper wrapper;
  ASSERT_TRUE(wrapper.InitWrapper(std::u16string(u"1.0"), std::u16string(u"appid"),
                                  std::u16string(u"appkey"), false, false));
  std::atomic<bool> entered{false};
  std::atomic<bool> removing{false};
  const EventSDKLogMsg subscriber([&](const HostString&) {
    entered = true;
    while (!removing.load()) std::this_thread::yield();
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();  // the removal is under way
    wrapper.OnKickOff += [](const HostString&, std::int32_t, const HostString&) {};
  });
  wrapper.OnSDKLogMsg += subscriber;
  std::thread sdkThread([] { sdkdouble_callback_log("line", 4); });
  while (!entered.load()) std::this_thread::yield();
  std::atomic<bool> removed{false};
  std::thread host([&] {
    removing = true;
    wrapper.OnSDKLogMsg -= subscriber;
    removed = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!removed.load() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!removed.load()) {
    ADD_FAILURE() << "the removal and the subscriber wait for each other";
    std::abort();  // neither thread can be ended
  }
  host.join();
  sdkThread.join();
}

}  // namespace
}  // namespace ZemLogin::stress

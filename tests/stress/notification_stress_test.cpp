// Many SDK threads deliver notifications, log lines and packets while host
// threads subscribe, unsubscribe and call requests and queries. Every subscriber
// that stays subscribed for the whole run must hear every event meant for it
// exactly once, and the churn of short-lived subscribers must have overlapped
// the deliveries. A C handler replaced meanwhile is always called with its own
// user pointer. Runs clean under ThreadSanitizer; ZEMLOGIN_STRESS_COUNT sets
// the deliveries per SDK thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/platform.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "wrapper/c_interface.h"
#include "wrapper/fake_module_system.h"
#include "wrapper/injected_wrapper.h"
#include "wrapper/wrapper_test_support.h"

namespace ZemLogin::stress {
namespace {

using ZemLogin::testing::FakeModuleSystem;
using ZemLogin::testing::H;
using ZemLogin::testing::InjectedWrapper;
using ZemLogin::testing::PlatformWithDouble;

constexpr int kSdkThreads = 8;
constexpr int kDefaultCount = 2000;
// How many times an SDK thread yields waiting for the first short-lived
// subscribers, and a host thread, its subscribers installed, waiting for a
// delivery to begin meanwhile.
constexpr int kOverlapWaitYields = 1000000;

int DeliveriesPerThread() {
  const char* value = std::getenv("ZEMLOGIN_STRESS_COUNT");
  const int count = value != nullptr ? std::atoi(value) : 0;
  return count > 0 ? count : kDefaultCount;
}

// What one delivery is; each SDK thread cycles through them in this order.
enum Kind : int {
  kLoginSuccess,
  kLoginFailure,
  kSmsFailure,
  kSmsWithoutPayload,  // the shared missing-payload error, first used concurrently
  kKickOff,
  kLogLine,
  kPacket,
  kKinds
};

// Every delivery carries its own id, "<thread>.<sequence>", so each can be
// checked off once.
std::string Id(int thread, int sequence) {
  return std::to_string(thread) + "." + std::to_string(sequence);
}

// Marks the id held by `text` as heard; an id heard twice, or text that holds
// none, counts as a fault.
class Ledger {
 public:
  Ledger(int threads, int count)
      : count_(count), heard_(static_cast<std::size_t>(threads) * count) {}

  void Hear(const HostString& text) {
    int thread = -1, sequence = -1;
    if (!text || !Parse(*text, thread, sequence) || thread >= kSdkThreads || sequence >= count_) {
      faults_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    if (heard_[static_cast<std::size_t>(thread) * count_ + sequence].fetch_add(1) != 0) {
      faults_.fetch_add(1, std::memory_order_relaxed);
    }
  }

  // Ids meant for this ledger and not heard, ids heard twice and unreadable texts.
  int Missing(int kind) const {
    int missing = 0;
    for (int t = 0; t < kSdkThreads; ++t) {
      for (int s = kind; s < count_; s += kKinds) {
        if (heard_[static_cast<std::size_t>(t) * count_ + s].load() != 1) ++missing;
      }
    }
    return missing;
  }
  int Faults() const { return faults_.load(); }

 private:
  static bool Parse(const std::u16string& text, int& thread, int& sequence) {
    const std::size_t dot = text.find(u'.');
    if (dot == std::u16string::npos || dot == 0 || dot + 1 >= text.size()) return false;
    auto number = [](std::u16string_view digits, int& out) {
      out = 0;
      for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return false;
        out = out * 10 + (c - u'0');
      }
      return true;
    };
    return number(std::u16string_view(text).substr(0, dot), thread) &&
           number(std::u16string_view(text).substr(dot + 1), sequence);
  }

  int count_;
  std::vector<std::atomic<int>> heard_;
  std::atomic<int> faults_{0};
};

void Deliver(int thread, int sequence) {
  const std::string id = Id(thread, sequence);
  std::string text;
  switch (sequence % kKinds) {
    case kLoginSuccess:
      text = R"({"op_cmd":"1","login_res":{"uiaction":"0","uid":")" + id +
             R"(","vqid":"v","passport":"p","context":"UP_Login"}})";
      break;
    case kLoginFailure:
      text =
          R"({"op_cmd":"1","login_res":{"uiaction":"1","errcode":"5","context":"UP_Login","description":")" +
          id + "\"}}";
      break;
    case kSmsFailure:
      text = R"({"op_cmd":"2","sendsms_res":{"errcode":"3","description":")" + id + "\"}}";
      break;
    case kSmsWithoutPayload:
      text = R"({"op_cmd":"2"})";
      break;
    case kKickOff:
      text = R"({"op_cmd":"102","kickoff":{"uid":")" + id + R"(","type":"2","text":"elsewhere"}})";
      break;
    case kLogLine:
      sdkdouble_callback_log(id.c_str(), static_cast<std::uint32_t>(id.size()));
      return;
    case kPacket:
      sdkdouble_send_to_server(
          static_cast<std::uint64_t>(thread) << 32 | static_cast<std::uint32_t>(sequence),
          id.c_str());
      return;
  }
  sdkdouble_send_to_app(text.c_str(), static_cast<std::uint32_t>(text.size()));
}

TEST(NotificationStressTest, EverySubscriberHearsEveryEventExactlyOnce) {
  const int count = DeliveriesPerThread();
  SdkDoubleReset reset;
  const auto modules = PlatformWithDouble();
  InjectedWrapper wrapper(modules);
  ASSERT_TRUE(wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
  const std::size_t initialDebugLines = modules->debugLines.size();

  // Subscribers present for the whole run.
  Ledger logins(kSdkThreads, count), failures(kSdkThreads, count), sms(kSdkThreads, count),
      kickOffs(kSdkThreads, count), logs(kSdkThreads, count), packets(kSdkThreads, count);
  std::atomic<int> missingPayloadErrors{0}, wrongArguments{0}, connected{0}, unexpected{0};
  wrapper.OnLoginSuccess += [&](const HostString& type, std::int32_t action, const HostString& vqid,
                                const HostString& passport, const HostString& uid) {
    if (type != H(u"UP_Login") || action != 0 || vqid != H(u"v") || passport != H(u"p"))
      ++wrongArguments;
    logins.Hear(uid);
  };
  wrapper.OnLoginFailed +=
      [&](const HostString& type, const HostString& description, std::int32_t code) {
        if (type != H(u"UP_Login") || code != 5) ++wrongArguments;
        failures.Hear(description);
      };
  wrapper.OnSendSmsFailed += [&](const HostString& description, std::int32_t code) {
    if (code == 12) {
      if (description != H(u"JSON\u683C\u5F0F\u9519\u8BEF")) ++wrongArguments;
      ++missingPayloadErrors;
      return;
    }
    if (code != 3) ++wrongArguments;
    sms.Hear(description);
  };
  wrapper.OnKickOff += [&](const HostString& uid, std::int32_t type, const HostString& tip) {
    if (type != 2 || tip != H(u"elsewhere")) ++wrongArguments;
    kickOffs.Hear(uid);
  };
  wrapper.OnSDKLogMsg += [&](const HostString& line) { logs.Hear(line); };
  wrapper.OnSendToServer += [&](std::uint64_t reqId, const HostString& data) {
    const std::u16string expected = [&] {
      const std::string id =
          Id(static_cast<int>(reqId >> 32), static_cast<int>(reqId & 0xFFFFFFFFu));
      return std::u16string(id.begin(), id.end());
    }();
    if (data != expected) ++wrongArguments;
    packets.Hear(data);
  };
  wrapper.OnEventWSSeted += [&](bool isConnected) {
    if (isConnected) ++connected;
  };
  wrapper.OnRegisterSuccess += [&](const HostString&) { ++unexpected; };
  wrapper.OnRegisterFailed += [&](const HostString&, std::int32_t) { ++unexpected; };
  wrapper.OnAnonymousLoginFinish += [&](const HostString&) { ++unexpected; };
  wrapper.OnJumpUrl += [&](const HostString&, const HostString&) { ++unexpected; };

  std::atomic<int> sdkThreadsRunning{kSdkThreads};
  std::atomic<long> transientCalls{0};
  // Host threads with their short-lived subscribers installed, and the
  // deliveries that began while there was one.
  std::atomic<int> churning{0};
  std::atomic<long> deliveredDuringChurn{0};
  std::atomic<bool> churnStarted{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kSdkThreads; ++t) {
    threads.emplace_back(
        [t, count, &sdkThreadsRunning, &churning, &deliveredDuringChurn, &churnStarted] {
          for (int i = 0; i < kOverlapWaitYields && !churnStarted.load(); ++i)
            std::this_thread::yield();
          for (int s = 0; s < count; ++s) {
            if (churning.load() > 0) ++deliveredDuringChurn;
            Deliver(t, s);
          }
          --sdkThreadsRunning;
        });
  }
  // Two host threads subscribe and unsubscribe short-lived subscribers on every
  // event, twice over and in either order, until the SDK threads are done. Each
  // time, before it unsubscribes, a host thread waits for a delivery to begin.
  for (int h = 0; h < 2; ++h) {
    threads.emplace_back([&, h] {
      std::minstd_rand random(static_cast<unsigned>(h + 1));
      while (sdkThreadsRunning.load() > 0) {
        EventLoginSuccess login = [&](const HostString&, std::int32_t, const HostString&,
                                      const HostString&, const HostString&) { ++transientCalls; };
        EventSDKLogMsg log = [&](const HostString&) { ++transientCalls; };
        EventLoginSendToServer packet = [&](std::uint64_t, const HostString&) { ++transientCalls; };
        EventKickOff kickOff = [&](const HostString&, std::int32_t, const HostString&) {
          ++transientCalls;
        };
        EventSendSmsFailed sms = [&](const HostString&, std::int32_t) { ++transientCalls; };
        wrapper.OnLoginSuccess += login;
        wrapper.OnSDKLogMsg += log;
        wrapper.OnSDKLogMsg += log;
        wrapper.OnSendToServer += packet;
        wrapper.OnKickOff += kickOff;
        wrapper.OnSendSmsFailed += sms;
        ++churning;
        churnStarted = true;
        const long before = deliveredDuringChurn.load();
        for (int i = 0; i < kOverlapWaitYields && deliveredDuringChurn.load() == before &&
                        sdkThreadsRunning.load() > 0;
             ++i) {
          std::this_thread::yield();
        }
        if (random() % 2) std::this_thread::yield();
        --churning;
        wrapper.OnSDKLogMsg -= log;
        wrapper.OnKickOff -= kickOff;
        wrapper.OnLoginSuccess -= login;
        wrapper.OnSendSmsFailed -= sms;
        wrapper.OnSDKLogMsg -= log;
        wrapper.OnSendToServer -= packet;
      }
    });
  }
  // One host thread calls requests and queries meanwhile.
  std::atomic<int> statusCalls{0};
  threads.emplace_back([&wrapper, &sdkThreadsRunning, &statusCalls, count] {
    for (int i = 0; i < count && sdkThreadsRunning.load() > 0; ++i) {
      wrapper.SendLoginRequest(H(u"user"), H(u"password"));
      wrapper.SendMobileSMS(H(u"13800000000"));
      wrapper.ServerSendToLoginSdk(static_cast<std::uint64_t>(i), H(u"reply"));
      wrapper.SetCurrentNetStatus(true, 1, H(u"host"), false);
      ++statusCalls;
      (void)wrapper.GetWebToken();
      (void)wrapper.GetOTP();
      (void)wrapper.GetOnceLoginToken();
    }
  });
  for (std::thread& thread : threads) thread.join();

  for (const auto& [name, ledger, kind] :
       {std::tuple{"login success", &logins, kLoginSuccess},
        std::tuple{"login failure", &failures, kLoginFailure},
        std::tuple{"SMS failure", &sms, kSmsFailure}, std::tuple{"kick-off", &kickOffs, kKickOff},
        std::tuple{"log line", &logs, kLogLine}, std::tuple{"packet", &packets, kPacket}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ledger->Missing(kind), 0) << "ids not heard exactly once";
    EXPECT_EQ(ledger->Faults(), 0) << "ids heard twice, or unreadable";
  }
  int withoutPayload = 0;
  for (int s = kSmsWithoutPayload; s < count; s += kKinds) ++withoutPayload;
  EXPECT_EQ(missingPayloadErrors.load(), kSdkThreads * withoutPayload);
  EXPECT_EQ(wrongArguments.load(), 0);
  EXPECT_EQ(unexpected.load(), 0);
  EXPECT_EQ(connected.load(), statusCalls.load());
  EXPECT_EQ(static_cast<int>(SdkCallsAt(ZemLogin::testing::kSetCurrentNetStatus).size()),
            statusCalls.load());
  EXPECT_EQ(modules->debugLines.size(), initialDebugLines)
      << "a sink callback contained an exception";
  EXPECT_GT(deliveredDuringChurn.load(), 0) << "no delivery overlapped the subscription churn";

  // The short-lived subscribers are all gone: one more delivery reaches only the
  // permanent ones.
  const long transientBefore = transientCalls.load();
  const std::string id = Id(0, kLogLine);
  Ledger last(kSdkThreads, count);
  wrapper.OnSDKLogMsg += [&](const HostString& line) { last.Hear(line); };
  sdkdouble_callback_log(id.c_str(), static_cast<std::uint32_t>(id.size()));
  EXPECT_EQ(transientCalls.load(), transientBefore);
  EXPECT_EQ(last.Faults(), 0);
  EXPECT_EQ(logs.Faults(), 1) << "the permanent subscriber heard the extra line once";

  wrapper.Dispose();
  EXPECT_EQ(sdkdouble_live_objects(), 0);
}

// Two C handlers, each with a user pointer of its own: a handler called with
// the other's pointer shows a slot read half old, half new.
struct Tally {
  std::atomic<long> heard{0};
};
Tally g_first, g_second;
std::atomic<long> g_wrongUser{0};

template <Tally& own>
std::int32_t ZEMLOGIN_CALL Hear(void* user, const zemlogin_char16*, size_t) {
  ++(user == &own ? own.heard : g_wrongUser);
  return ZEMLOGIN_HANDLED;
}

TEST(HandlerSlotStressTest, AHandlerReplacedWhileSdkThreadsDeliverIsAlwaysCalledWithItsOwnUser) {
  const int count = DeliveriesPerThread();
  SdkDoubleReset reset;
  const auto modules = PlatformWithDouble();
  zemlogin_wrapper handle(modules);
  ASSERT_TRUE(handle.core.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
  const std::size_t initialDebugLines = modules->debugLines.size();
  g_wrongUser = 0;
  g_first.heard = 0;
  g_second.heard = 0;
  const auto heard = [] {
    return g_first.heard.load() + g_second.heard.load() + g_wrongUser.load();
  };
  zemlogin_set_sdk_log_msg_handler(&handle, &Hear<g_first>, &g_first);
  std::atomic<int> sdkThreadsRunning{kSdkThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kSdkThreads; ++t) {
    threads.emplace_back([count, &sdkThreadsRunning] {
      for (int s = 0; s < count; ++s) sdkdouble_callback_log("line", 4);
      --sdkThreadsRunning;
    });
  }
  // Each handler stays until a delivery has reached it, so the replacements
  // interleave with the deliveries however the threads are scheduled.
  const auto untilADelivery = [&] {
    const long before = heard();
    for (int i = 0; i < kOverlapWaitYields && heard() == before && sdkThreadsRunning.load() > 0;
         ++i) {
      std::this_thread::yield();
    }
  };
  long replacements = 0;
  while (sdkThreadsRunning.load() > 0) {
    untilADelivery();
    zemlogin_set_sdk_log_msg_handler(&handle, &Hear<g_second>, &g_second);
    untilADelivery();
    zemlogin_set_sdk_log_msg_handler(&handle, nullptr, &g_first);  // a user without a handler
    zemlogin_set_sdk_log_msg_handler(&handle, &Hear<g_first>, &g_first);
    replacements += 3;
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(g_wrongUser.load(), 0);
  EXPECT_GT(g_first.heard.load(), 0);
  EXPECT_GT(g_second.heard.load(), 0);
  EXPECT_GT(replacements, 3) << "no replacement overlapped the deliveries";

  zemlogin_set_sdk_log_msg_handler(&handle, nullptr, nullptr);
  const long heardBefore = heard();
  sdkdouble_callback_log("line", 4);
  EXPECT_EQ(heard(), heardBefore) << "a removed handler was called";
  EXPECT_EQ(modules->debugLines.size(), initialDebugLines) << "a delivery contained a failure";
  handle.core.Dispose();
}

}  // namespace
}  // namespace ZemLogin::stress

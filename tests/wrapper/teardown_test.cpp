// Teardown under stress: an SDK whose Release fails, handlers that tear their
// own wrapper down, and a teardown while an SDK thread is inside a callback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capi/c_interface.h"
#include "fake_module_system.h"
#include "injected_wrapper.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "test_helpers/cross_module_exceptions.h"
#include "test_helpers/event_recorder.h"
#include "throwing_requests.h"
#include "wrapper/wrapper_core.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

constexpr const char* kLoginResult =
    R"({"op_cmd":"1","login_res":{"uiaction":"0","uid":"7","vqid":"8","context":"UP_Login"}})";

bool Init(WrapperCore& wrapper) {
  return wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false);
}

bool HasLine(const FakeModuleSystem& modules, const char16_t* part) {
  for (const std::u16string& line : modules.debugLines) {
    if (line.find(part) != std::u16string::npos) return true;
  }
  return false;
}

ZEMLOGIN_CROSS_MODULE_TEST(TeardownTest, ASinkTheSdkStillHoldsAfterAFailedReleaseIsNeverFreed) {
  SdkDoubleReset reset;
  auto modules = PlatformWithDouble();
  // Objects that survived a failed Release stay live for the process: count from here.
  const int live = sdkdouble_live_objects();
  int heard = 0;
  {
    InjectedWrapper wrapper(modules);
    ASSERT_TRUE(Init(wrapper.core()));
    wrapper.OnLoginSuccess += [&](const HostString&, std::int32_t, const HostString&,
                                  const HostString&, const HostString&) { ++heard; };
    sdkdouble_set_release_fails(1);
    EXPECT_NO_THROW(wrapper.Dispose());
    EXPECT_TRUE(HasLine(*modules, u"WrapperCore::Dispose: contained a standard exception"));
    ASSERT_EQ(sdkdouble_live_objects(), live + 1) << "the object survived its Release";
    // The surviving object calls its sink: it is alive, and no longer reaches the host.
    EXPECT_EQ(sdkdouble_send_to_app(kLoginResult, 0), 1);
    EXPECT_EQ(heard, 0);
  }
  // Still alive after the wrapper itself is gone.
  EXPECT_EQ(sdkdouble_send_to_app(kLoginResult, 0), 1);
  EXPECT_EQ(sdkdouble_callback_log("line", 4), 1);
  EXPECT_EQ(heard, 0);
}

ZEMLOGIN_CROSS_MODULE_TEST(TeardownTest,
                           NoExceptionOfAnyKindLeavesTheDestructorOrTheInitialisations) {
  for (const int failure : {1, 2}) {
    SCOPED_TRACE(failure == 1 ? "a standard exception" : "an int");
    SdkDoubleReset reset;
    auto modules = PlatformWithDouble();
    const int live = sdkdouble_live_objects();
    {
      WrapperCore wrapper(modules);
      ASSERT_TRUE(Init(wrapper));
      sdkdouble_set_release_fails(failure);
      // The second initialisation tears the first binding down first.
      bool bound = false;
      EXPECT_NO_THROW(bound = Init(wrapper));
      EXPECT_TRUE(bound);
      EXPECT_EQ(sdkdouble_live_objects(), live + 2);
    }  // the destructor's Release fails too: nothing may leave it
    EXPECT_TRUE(HasLine(*modules, u"WrapperCore::Dispose: contained "));
  }
}

TEST(TeardownTest, AHandlerCannotTearItsOwnWrapperDown) {
  SdkDoubleReset reset;
  auto modules = PlatformWithDouble();
  const int live = sdkdouble_live_objects();
  InjectedWrapper wrapper(modules);
  ASSERT_TRUE(Init(wrapper.core()));
  bool initialisedInside = true;
  wrapper.OnSDKLogMsg += [&](const HostString&) {
    wrapper.Dispose();
    initialisedInside = wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false);
  };
  EXPECT_EQ(sdkdouble_callback_log("line", 4), 1) << "the callback returned to the SDK";
  EXPECT_FALSE(initialisedInside);
  EXPECT_EQ(wrapper.LastInitResult().step, InitStep::kRefusedInsideCallback);
  EXPECT_TRUE(HasLine(*modules, u"WrapperCore::Dispose: refused inside a callback"));
  EXPECT_TRUE(HasLine(*modules, u"WrapperCore::InitWrapper: refused inside a callback"));
  // Still bound to the same object.
  EXPECT_EQ(sdkdouble_live_objects(), live + 1);
  EXPECT_EQ(sdkdouble_created_objects(), 1);
  const std::size_t mark = SdkCalls().size();
  wrapper.SendAnonymousRequest();
  EXPECT_EQ(CallsSince(mark).size(), 1u);
  // Outside a callback the same calls work.
  wrapper.Dispose();
  EXPECT_EQ(sdkdouble_live_objects(), live);
}

// A C handler that tries to destroy the wrapper it is called by.
std::int32_t DestroyFromInside(void* user, const zemlogin_char16*, size_t) {
  auto* handle = static_cast<zemlogin_wrapper**>(user);
  zemlogin_destroy(*handle);
  return ZEMLOGIN_HANDLED;
}

std::int32_t CountCalls(void* user, const zemlogin_char16*, size_t) {
  ++*static_cast<int*>(user);
  return ZEMLOGIN_HANDLED;
}

TEST(TeardownTest, DestroyInsideAHandlerIsRefusedAndSilencesTheWrapper) {
  SdkDoubleReset reset;
  auto modules = PlatformWithDouble();
  const int live = sdkdouble_live_objects();
  zemlogin_wrapper* handle = new zemlogin_wrapper(modules);
  ASSERT_TRUE(Init(handle->core));
  int uids = 0;
  zemlogin_set_sdk_log_msg_handler(handle, &DestroyFromInside, &handle);
  zemlogin_set_anonymous_login_finish_handler(handle, &CountCalls, &uids);
  EXPECT_EQ(sdkdouble_callback_log("line", 4), 1);
  EXPECT_TRUE(HasLine(*modules, u"zemlogin_destroy: refused inside a callback"));
  // Every handler is gone; the handle is still valid for the host's later destroy.
  EXPECT_EQ(sdkdouble_send_to_app(R"({"op_cmd":"5","anonymous_res":{"errcode":"0","uid":"5"}})", 0),
            1);
  EXPECT_EQ(uids, 0);
  EXPECT_FALSE(handle->core.OnSDKLogMsg.Installed());
  zemlogin_destroy(handle);
  EXPECT_EQ(sdkdouble_live_objects(), live);
}

// A callback in flight on an SDK thread: a log line whose subscriber stays
// inside until the test says the wrapper is being disposed, then lingers, so
// that a Dispose that did not wait would be seen to return first.
class CallbackInFlight {
 public:
  explicit CallbackInFlight(LoginWrapper& wrapper) {
    wrapper.OnSDKLogMsg += [this](const HostString&) {
      entered_ = true;
      for (int i = 0; i < 5000 && !disposing_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      finished_ = true;
    };
    sdkThread_ = std::thread([] { sdkdouble_callback_log("line", 4); });
    while (!entered_) std::this_thread::yield();
  }
  ~CallbackInFlight() { sdkThread_.join(); }
  CallbackInFlight(const CallbackInFlight&) = delete;
  CallbackInFlight& operator=(const CallbackInFlight&) = delete;

  void Disposing() { disposing_ = true; }
  bool Finished() const { return finished_; }

 private:
  std::atomic<bool> entered_{false};
  std::atomic<bool> disposing_{false};
  std::atomic<bool> finished_{false};
  std::thread sdkThread_;
};

TEST(TeardownTest, DisposeReturnsOnlyAfterACallbackInFlightOnAnSdkThreadHasEnded) {
  SdkDoubleReset reset;
  const int live = sdkdouble_live_objects();
  InjectedWrapper wrapper(PlatformWithDouble());
  ASSERT_TRUE(Init(wrapper.core()));
  {
    CallbackInFlight callback(wrapper);
    callback.Disposing();
    wrapper.Dispose();  // the SDK's Release waits for the callback: it is the barrier
    EXPECT_TRUE(callback.Finished()) << "Dispose returned while a callback was still running";
  }
  EXPECT_EQ(sdkdouble_live_objects(), live);
}

ZEMLOGIN_CROSS_MODULE_TEST(TeardownTest,
                           AFailedReleaseReturnsOnlyAfterACallbackInFlightHasLeftTheSink) {
  SdkDoubleReset reset;
  InjectedWrapper wrapper(PlatformWithDouble());
  ASSERT_TRUE(Init(wrapper.core()));
  CallbackInFlight callback(wrapper);
  // The SDK object's Release fails without waiting: the sink, cut off, is the barrier.
  sdkdouble_set_release_fails(1);
  callback.Disposing();
  wrapper.Dispose();
  EXPECT_TRUE(callback.Finished()) << "Dispose returned while a callback was still inside the sink";
}

}  // namespace
}  // namespace ZemLogin::testing

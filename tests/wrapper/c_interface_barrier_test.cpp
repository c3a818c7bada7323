// The C interface as a barrier: what the implementation lets through (an
// exception from the SDK, a host handler's failure) stops at the entry point,
// recorded for the caller, or at the sink, as one debug line naming it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capi/c_interface.h"
#include "fake_module_system.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "test_helpers/cross_module_exceptions.h"
#include "test_helpers/event_recorder.h"
#include "throwing_requests.h"
#include "wrapper/wrapper_core.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

bool Init(WrapperCore& wrapper) {
  return wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false);
}

// The debug lines written since `mark`.
std::vector<std::u16string> LinesSince(const FakeModuleSystem& modules, std::size_t mark) {
  return {modules.debugLines.begin() + static_cast<std::ptrdiff_t>(mark), modules.debugLines.end()};
}

bool Contains(const std::u16string& line, const char16_t* part) {
  return line.find(part) != std::u16string::npos;
}

ZEMLOGIN_CROSS_MODULE_TEST(RequestContainmentTest,
                           RequestsEndStandardExceptionsQuietlyOnlyWhereDocumented) {
  SdkDoubleReset reset;
  WrapperCore wrapper(PlatformWithDouble());
  ASSERT_TRUE(Init(wrapper));
  for (const ThrowingRequest<WrapperCore>& row : ThrowingRequests<WrapperCore>()) {
    SCOPED_TRACE(row.name);
    sdkdouble_set_hook(row.slot, &ThrowFromSdk, nullptr);
    if (row.caughtByTheRequest) {
      EXPECT_NO_THROW(row.request(wrapper));
    } else {
      EXPECT_THROW(row.request(wrapper), std::runtime_error);
    }
    sdkdouble_set_hook(row.slot, nullptr, nullptr);
  }
}

ZEMLOGIN_CROSS_MODULE_TEST(CInterfaceBarrierTest,
                           AnExceptionFromTheSdkStopsAtTheEntryPointAsAValueOrOneDebugLine) {
  SdkDoubleReset reset;
  auto modules = PlatformWithDouble();
  zemlogin_wrapper handle(modules);
  ASSERT_TRUE(Init(handle.core));
  const std::u16string user = u"alice";
  const std::u16string password = u"secret";
  const std::size_t mark = modules->debugLines.size();
  // A request whose failures reach the caller records the failure and writes nothing.
  sdkdouble_set_hook(sdkdouble::kSendLoginRequest, &ThrowFromSdk, nullptr);
  zemlogin_send_login_request(&handle, user.data(), user.size(), password.data(), password.size());
  sdkdouble_set_hook(sdkdouble::kSendLoginRequest, nullptr, nullptr);
  zemlogin_failure failure{};
  EXPECT_EQ(zemlogin_get_last_failure(&failure), ZEMLOGIN_FAILURE_OTHER);
  EXPECT_STREQ(failure.operation, "zemlogin_send_login_request");
  EXPECT_EQ(modules->debugLines.size(), mark);
  // A request that ends standard exceptions quietly writes nothing either, and
  // records nothing: the earlier failure is still the thread's last one.
  sdkdouble_set_hook(sdkdouble::kLogout, &ThrowFromSdk, nullptr);
  zemlogin_logout(&handle);
  EXPECT_EQ(modules->debugLines.size(), mark);
  // What it does not end is recorded as its own failure, again without a line.
  sdkdouble_set_hook(sdkdouble::kLogout, nullptr, nullptr);
  sdkdouble_set_throw(sdkdouble::kLogout, SDKDOUBLE_THROW_INT);
  zemlogin_logout(&handle);
  sdkdouble_set_throw(sdkdouble::kLogout, SDKDOUBLE_THROW_NOTHING);
  EXPECT_EQ(zemlogin_get_last_failure(&failure), ZEMLOGIN_FAILURE_OTHER);
  EXPECT_STREQ(failure.operation, "zemlogin_logout");
  EXPECT_EQ(modules->debugLines.size(), mark);
}

// A C handler that reports the status it is given through `user`.
std::int32_t FailingLogHandler(void* user, const zemlogin_char16*, size_t) {
  auto* calls = static_cast<std::vector<std::int32_t>*>(user);
  calls->push_back(calls->empty() ? ZEMLOGIN_HANDLER_FAILED : ZEMLOGIN_HANDLER_THREW_STD_EXCEPTION);
  return calls->back();
}

TEST(CInterfaceBarrierTest, AFailedHandlerStatusStopsWhereTheCallbackEntered) {
  SdkDoubleReset reset;
  auto modules = PlatformWithDouble();
  zemlogin_wrapper handle(modules);
  ASSERT_TRUE(Init(handle.core));
  std::vector<std::int32_t> calls;
  zemlogin_set_sdk_log_msg_handler(&handle, &FailingLogHandler, &calls);
  const std::size_t mark = modules->debugLines.size();
  EXPECT_EQ(sdkdouble_callback_log("secret line", 11), 1) << "the sink returned to the SDK";
  zemlogin_on_sdk_log_callback(&handle, "secret line", 11);
  ASSERT_EQ(calls.size(), 2u);
  const std::vector<std::u16string> lines = LinesSince(*modules, mark);
  // From the SDK: contained at the sink. From the host's own call: recorded for it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Contains(lines[0],
                       u"ZEMWatcher::CallbackLog: contained a failure reported by a host handler"))
      << Show(lines[0]);
  zemlogin_failure failure{};
  EXPECT_EQ(zemlogin_get_last_failure(&failure), ZEMLOGIN_FAILURE_HANDLER);
  EXPECT_STREQ(failure.operation, "zemlogin_on_sdk_log_callback");
  EXPECT_STREQ(failure.message, "a handler raised by the call threw a standard exception");
  for (const std::u16string& line : lines) EXPECT_FALSE(Contains(line, u"secret"));
}

TEST(CInterfaceBarrierTest, AHandlerIsSubscribedOnlyWhileInstalled) {
  SdkDoubleReset reset;
  zemlogin_wrapper handle(PlatformWithDouble());
  std::vector<std::int32_t> calls;
  EXPECT_FALSE(handle.core.OnSDKLogMsg.Installed());
  zemlogin_set_sdk_log_msg_handler(&handle, &FailingLogHandler, &calls);
  zemlogin_set_sdk_log_msg_handler(&handle, &FailingLogHandler, &calls);  // replaces, not adds
  EXPECT_TRUE(handle.core.OnSDKLogMsg.Installed());
  zemlogin_on_sdk_log_callback(&handle, "x", 1);
  EXPECT_EQ(calls.size(), 1u);
  zemlogin_set_sdk_log_msg_handler(&handle, nullptr, nullptr);
  EXPECT_FALSE(handle.core.OnSDKLogMsg.Installed());
  zemlogin_on_sdk_log_callback(&handle, "x", 1);
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace ZemLogin::testing

// The bridge inside a host of either MinGW runtime. On Windows this program is
// built twice: with the runtime linked in, as every test program, and the
// ordinary MinGW way, with libgcc_s, libstdc++ and libwinpthread as DLLs
// (runtime_host_test@shared-runtime). With the shared runtime in the process, a
// 32-bit bridge once handed its unwind tables to that runtime's unwinder and
// then could not unwind its own throws: each path below, on which the bridge
// throws and catches inside itself, ended the host in std::terminate. Each must
// end as designed, with the host alive and the next notification heard.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "test_helpers/cross_module_exceptions.h"
#include "test_helpers/event_recorder.h"
#include "zemlogin/login_wrapper.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace ZemLogin::testing {
namespace {

constexpr const char* kLoginResult =
    R"({"op_cmd":"1","login_res":{"uiaction":"0","uid":"7","vqid":"8","context":"UP_Login"}})";
constexpr const char* kLoginSuccess = "OnLoginSuccess(UP_Login, 0, 8, , 7)";

// Hands `text` to the bridge's sink on a thread of the SDK's, as the SDK does.
void DeliverOnSdkThread(const std::string& text) {
  int delivered = 0;
  std::thread sdk([&] { delivered = sdkdouble_send_to_app(text.c_str(), 0); });
  sdk.join();
  EXPECT_EQ(delivered, 1) << "the sink returned to the SDK";
}

class RuntimeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wrapper.InitWrapper(std::u16string(u"1.0"), std::u16string(u"appid"),
                                    std::u16string(u"appkey"), false, false));
  }
  // After a hostile path: the bridge still turns a notification into its event.
  void ExpectTheNextNotificationHeard() {
    DeliverOnSdkThread(kLoginResult);
    EXPECT_EQ(heard.Take(), std::vector<std::string>{kLoginSuccess});
  }

  SdkDoubleReset reset;
  LoginWrapper wrapper;
  EventRecorder heard{wrapper};
};

#if defined(_WIN32)
TEST_F(RuntimeHostTest, TheHostCarriesTheRuntimeItWasBuiltWith) {
#if defined(__i386__)
  const wchar_t* runtime = L"libgcc_s_dw2-1.dll";
#else
  const wchar_t* runtime = L"libgcc_s_seh-1.dll";
#endif
#if defined(ZEMLOGIN_SHARED_RUNTIME)
  EXPECT_NE(GetModuleHandleW(runtime), nullptr) << "built the ordinary MinGW way";
  EXPECT_NE(GetModuleHandleW(L"libstdc++-6.dll"), nullptr);
#else
  EXPECT_EQ(GetModuleHandleW(runtime), nullptr) << "built with the runtime linked in";
#endif
}
#endif

TEST_F(RuntimeHostTest, NotificationsTheBridgeDropsEndAsDesignedOnEitherThread) {
  const std::string deep =
      R"({"op_cmd":"1","login_res":{"uiaction":"0","x":)" + std::string(2000, '[');
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> heard;
  };
  const std::vector<Row> rows = {
      {"a member of the wrong kind (a conversion error)",
       R"({"op_cmd":"1","login_res":{"uiaction":["SECRET"]}})",
       {"OnSDKLogMsg([ZemLogin] notification dropped: command 1, member \"uiaction\" has a value "
        "of the wrong kind)"}},
      {"a command that is a number", R"({"op_cmd":1,"login_res":{"uiaction":"0"}})", {}},
      {"a command that is an array", R"({"op_cmd":[1],"login_res":{"uiaction":"0"}})", {}},
      {"nesting deeper than the parser allows", deep, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DeliverOnSdkThread(row.text);
    EXPECT_EQ(heard.Take(), row.heard);
    wrapper.LoginSdkSendToApp(row.text.c_str(), 0);  // the host's own thread
    EXPECT_EQ(heard.Take(), row.heard);
    ExpectTheNextNotificationHeard();
  }
}

TEST_F(RuntimeHostTest, ASubscriberThrowingOnAnSdkThreadIsContained) {
  bool fail = true;
  wrapper.OnLoginSuccess += [&](const HostString&, std::int32_t, const HostString&,
                                const HostString&, const HostString&) {
    if (fail) throw std::runtime_error("subscriber failed");
  };
  wrapper.OnSDKLogMsg += [&](const HostString&) {
    if (fail) throw 7;  // not a standard exception
  };
  DeliverOnSdkThread(kLoginResult);
  int logged = 0;
  std::thread sdk([&] { logged = sdkdouble_callback_log("line", 4); });
  sdk.join();
  EXPECT_EQ(logged, 1) << "the sink returned to the SDK";
  EXPECT_EQ(heard.Take(), (std::vector<std::string>{kLoginSuccess, "OnSDKLogMsg(line)"}))
      << "the subscribers before the throwing ones heard their events";
  fail = false;
  ExpectTheNextNotificationHeard();
}

ZEMLOGIN_CROSS_MODULE_TEST_F(RuntimeHostTest, AFailureOfTheSdkReachesTheHostsCall) {
  // The double's throw unwinds into the bridge, which reports it to this call.
  sdkdouble_set_throw(45, SDKDOUBLE_THROW_RUNTIME_ERROR);  // GetWebToken
  EXPECT_THROW(wrapper.GetWebToken(), Failure);
  sdkdouble_set_throw(45, SDKDOUBLE_THROW_NOTHING);
  EXPECT_NO_THROW(wrapper.GetWebToken());
  ExpectTheNextNotificationHeard();
}

}  // namespace
}  // namespace ZemLogin::testing

// Packets, network status and log lines between the SDK and the host.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

using RelayTest = BoundWrapperTest;

// The same handler is added twice and each addition counts, so one packet is heard as two equal
// entries.
TEST_F(RelayTest, PacketFromTheSdkReachesEverySubscriberWithItsId) {
  std::vector<std::pair<std::uint64_t, HostString>> heard;
  for (int i = 0; i < 2; ++i) {
    wrapper.OnSendToServer +=
        [&](std::uint64_t id, const HostString& data) { heard.emplace_back(id, data); };
  }
  EXPECT_EQ(sdkdouble_send_to_server(7, "{\"cmd\":\"login\"}"), 1);
  const std::pair<std::uint64_t, HostString> expected{7, u"{\"cmd\":\"login\"}"};
  EXPECT_EQ(heard, (std::vector<std::pair<std::uint64_t, HostString>>{expected, expected}));

  heard.clear();
  // The largest 64-bit id would come back changed if any step narrowed it.
  sdkdouble_send_to_server(UINT64_MAX, nullptr);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].first, UINT64_MAX);
  EXPECT_EQ(heard[0].second, HostString(u"")) << "a null packet arrives as the empty string";
}

// Neither id 0 nor an absent reply holds the call back; the absent text reaches the SDK as an
// empty string.
TEST_F(RelayTest, ReplyFromTheHostReachesTheSdk) {
  wrapper.ServerSendToLoginSdk(42, H(u"{\"reply\":1}"));
  wrapper.ServerSendToLoginSdk(0, kAbsent);
  EXPECT_EQ(Calls(), (std::vector<SdkCall>{{kServerSendToLoginSdk, {"42", "{\"reply\":1}"}},
                                           {kServerSendToLoginSdk, {"0", ""}}}));
}

// The fourth argument decides whether a test-environment call follows the status: false in the
// first call adds nothing, true in the second adds kSetTestEnv. The host hears just the connected
// flag, once per call.
TEST_F(RelayTest, NetworkStatusReachesTheSdkThenTheHost) {
  std::vector<bool> heard;
  wrapper.OnEventWSSeted += [&](bool connected) { heard.push_back(connected); };
  wrapper.SetCurrentNetStatus(true, 3, H(u"login.example:443"), false);
  wrapper.SetCurrentNetStatus(false, -1, H(u""), true);
  EXPECT_EQ(Calls(),
            (std::vector<SdkCall>{{kSetCurrentNetStatus, {"true", "3", "login.example:443"}},
                                  {kSetCurrentNetStatus, {"false", "-1", ""}},
                                  {kSetTestEnv, {"true"}}}));
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(RelayTest, UseAppNetworkSwitchReachesTheSdk) {
  wrapper.SetUseAPPNetRequest(true);
  wrapper.SetUseAPPNetRequest(false);
  EXPECT_EQ(Calls(), (std::vector<SdkCall>{{kSetUseAPPNetRequest, {"true"}},
                                           {kSetUseAPPNetRequest, {"false"}}}));
}

TEST_F(RelayTest, LogLineIsReadToItsNulWhateverTheLength) {
  std::vector<HostString> heard;
  wrapper.OnSDKLogMsg += [&](const HostString& msg) { heard.push_back(msg); };
  sdkdouble_callback_log("connecting to server", 3);
  sdkdouble_callback_log(nullptr, 10);
  // Lines longer than the bridge widens on the stack, and lines beyond ASCII.
  const std::string longLine(1000, 'x');
  sdkdouble_callback_log(longLine.c_str(), 1000);
  // "登录 ok" in the ANSI code page the tests run in: UTF-8 on POSIX, 936 under Wine.
#if defined(_WIN32)
  sdkdouble_callback_log("\xB5\xC7\xC2\xBC ok", 0);
#else
  sdkdouble_callback_log("\xE7\x99\xBB\xE5\xBD\x95 ok", 0);
#endif
  EXPECT_EQ(heard, (std::vector<HostString>{u"connecting to server", u"",
                                            std::u16string(longLine.begin(), longLine.end()),
                                            u"\u767B\u5F55 ok"}));
}

TEST_F(RelayTest, SuccessiveLogLinesOfAnyLengthArriveWhole) {
  const std::string longLine(5000, 'q');
  const std::string lines[] = {"a longer line first", "ab", "", longLine, "short again"};
  std::vector<HostString> heard;
  wrapper.OnSDKLogMsg += [&](const HostString& msg) { heard.push_back(msg); };
  std::vector<HostString> expected;
  for (const std::string& line : lines) {
    EXPECT_EQ(sdkdouble_callback_log(line.c_str(), static_cast<std::uint32_t>(line.size())), 1);
    expected.emplace_back(std::u16string(line.begin(), line.end()));
  }
  EXPECT_EQ(heard, expected);
}

TEST_F(RelayTest, ALogLineRaisedInsideASubscriberLeavesTheOuterLineIntact) {
  std::vector<HostString> heard;
  wrapper.OnSDKLogMsg += [&](const HostString& msg) {
    if (msg == HostString(u"outer line")) sdkdouble_callback_log("inner", 5);
    heard.push_back(msg);
  };
  EXPECT_EQ(sdkdouble_callback_log("outer line", 10), 1);
  EXPECT_EQ(heard, (std::vector<HostString>{u"inner", u"outer line"}));
}

TEST_F(RelayTest, ALogLineAfterAThrowingSubscriberArrivesWhole) {
  std::vector<HostString> heard;
  wrapper.OnSDKLogMsg += [&](const HostString& msg) {
    heard.push_back(msg);
    if (msg == HostString(u"first line")) throw std::runtime_error("subscriber failed");
  };
  EXPECT_EQ(sdkdouble_callback_log("first line", 10), 1);
  EXPECT_EQ(sdkdouble_callback_log("second", 6), 1);
  EXPECT_EQ(heard, (std::vector<HostString>{u"first line", u"second"}));
}

// The sink answers 1 to the SDK, yet neither of the two events counted here is raised and no call
// goes back to the SDK.
TEST_F(RelayTest, RefreshedTokenIsIgnored) {
  int heard = 0;
  wrapper.OnSDKLogMsg += [&](const HostString&) { ++heard; };
  wrapper.OnSendToServer += [&](std::uint64_t, const HostString&) { ++heard; };
  EXPECT_EQ(sdkdouble_refresh_token(5, "token", 5), 1);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(Calls().empty());
}

// An exception must not leave the sink, because its caller is the SDK. The handlers throw a
// runtime_error, a plain int and a bad_alloc; the int would slip past a catch of std::exception
// alone.
TEST_F(RelayTest, HostExceptionsStopAtTheSink) {
  int later = 0;
  wrapper.OnSendToServer += [](std::uint64_t, const HostString&) { throw std::runtime_error("x"); };
  // Added after the throwing handler, so it is reached only if the raise goes on past the
  // exception.
  wrapper.OnSendToServer += [&](std::uint64_t, const HostString&) { ++later; };
  wrapper.OnSDKLogMsg += [](const HostString&) { throw 42; };
  wrapper.OnLoginSuccess += [](const HostString&, std::int32_t, const HostString&,
                               const HostString&, const HostString&) { throw std::bad_alloc(); };
  // Each call returns normally to the SDK.
  EXPECT_EQ(sdkdouble_send_to_server(1, "p"), 1);
  EXPECT_EQ(sdkdouble_callback_log("l", 1), 1);
  EXPECT_EQ(sdkdouble_send_to_app(R"({"op_cmd":"1","login_res":{"uiaction":"0"}})", 0), 1);
  EXPECT_EQ(later, 0) << "the exception still ends that raise";
}

TEST_F(RelayTest, UnsubscribingTheLastSubscriberSilencesTheEventAndResubscribingRestoresIt) {
  int lambdaHeard = 0;
  // Kept as a named event object because -= below has to be given the same handler that +=
  // received; a lambda written anew would be a different one.
  const EventSDKLogMsg counter([&](const HostString&) { ++lambdaHeard; });
  wrapper.OnSDKLogMsg += counter;
  EXPECT_EQ(sdkdouble_callback_log("one", 3), 1);
  wrapper.OnSDKLogMsg -= counter;
  // With no subscriber left the sink still answers 1, and the counter stays at 1.
  EXPECT_EQ(sdkdouble_callback_log("two", 3), 1);
  EXPECT_EQ(lambdaHeard, 1);
  wrapper.OnSDKLogMsg += counter;
  wrapper.OnSDKLogMsg += counter;
  EXPECT_EQ(sdkdouble_callback_log("three", 5), 1);
  // The handler was added twice before "three", so that line counts twice: 1 + 2 = 3.
  EXPECT_EQ(lambdaHeard, 3);
}

TEST(RelayUnboundTest, UnboundWrapperIgnoresTheHostSide) {
  SdkDoubleReset reset;
  LoginWrapper wrapper;
  int heard = 0;
  // Shows that an unbound wrapper does not announce a network status to the host either, since the
  // SDK never received it.
  wrapper.OnEventWSSeted += [&](bool) { ++heard; };
  wrapper.SetCurrentNetStatus(true, 1, H(u"h"), true);
  wrapper.ServerSendToLoginSdk(1, H(u"p"));
  wrapper.SetUseAPPNetRequest(true);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(SdkCalls().empty());
  // The SDK side needs no binding: the sink's operations are plain raises.
  std::vector<HostString> packets;
  wrapper.OnSendToServer += [&](std::uint64_t, const HostString& data) { packets.push_back(data); };
  wrapper.LoginSdkSendToServer(9, "packet");
  EXPECT_EQ(packets, std::vector<HostString>{u"packet"});
}

}  // namespace
}  // namespace ZemLogin::testing

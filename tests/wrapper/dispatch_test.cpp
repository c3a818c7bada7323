// Notification dispatch: which event the host hears of each SDK notification.
// Runs in a locale whose ANSI code page holds the test's non-ASCII letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_helpers/event_recorder.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

struct DispatchRow {
  const char* name;
  std::string notification;
  std::vector<std::string> heard;
};

std::string LoginResult(const std::string& members) {
  return R"({"op_cmd":"1","json_ver":"1","login_res":{)" + members + "}}";
}

const char kJsonError[] = "JSON\xE6\xA0\xBC\xE5\xBC\x8F\xE9\x94\x99\xE8\xAF\xAF";  // "JSON格式错误"

std::vector<DispatchRow> DispatchRows() {
  const std::string jsonError = kJsonError;
  return {
      {"login success",
       LoginResult(R"("errcode":"0","uiaction":"0","uid":"123","vqid":"456","context":"UP_Login",)"
                   R"("passport":"J\u00fcrgen","description":"ok")"),
       {"OnLoginSuccess(UP_Login, 0, 456, J\xC3\xBCrgen, 123)"}},
      {"login success with an empty passport",
       LoginResult(R"("uiaction":"0","uid":"1","vqid":"2","context":"QR_Login")"),
       {"OnLoginSuccess(QR_Login, 0, 2, , 1)"}},
      {"uiaction decides alone: 0 with an error code",
       LoginResult(R"("errcode":"9","uiaction":"0","uid":"1","vqid":"2","context":"c")"),
       {"OnLoginSuccess(c, 0, 2, , 1)"}},
      {"login failure",
       LoginResult(
           R"("errcode":"5","uiaction":"1","context":"UP_Login","description":"bad password")"),
       {"OnLoginFailed(UP_Login, bad password, 5)"}},
      {"uiaction decides alone: 1 with errcode 0",
       LoginResult(R"("errcode":"0","uiaction":"1","context":"c","description":"d")"),
       {"OnLoginFailed(c, d, 0)"}},
      {"jump to a web page",
       LoginResult(R"("uiaction":"6","context":"c","description":"https://jump")"),
       {"OnJumpUrl(c, https://jump)"}},
      {"uiaction 3", LoginResult(R"("uiaction":"3","context":"c")"), {}},
      {"uiaction 4", LoginResult(R"("uiaction":"4","context":"c")"), {}},
      {"uiaction 5", LoginResult(R"("uiaction":"5","context":"c")"), {}},
      {"uiaction 7", LoginResult(R"("uiaction":"7","context":"c")"), {}},
      {"secondary verification by web page",
       LoginResult(R"("uiaction":"2","context":"UP_Login","next_verify":[)"
                   R"({"strategy":"64","data_type":"4","data":"https://verify"}])"),
       {"OnJumpUrl(UP_Login, https://verify)"}},
      {"secondary verification, data type 3",
       LoginResult(
           R"("uiaction":"2","context":"c","next_verify":[{"strategy":"64","data_type":"3","data":"x"}])"),
       {}},
      {"secondary verification, empty list",
       LoginResult(R"("uiaction":"2","context":"c","next_verify":[])"),
       {}},
      {"secondary verification looks at the first strategy only",
       LoginResult(R"("uiaction":"2","context":"c","next_verify":[{"strategy":"1"},)"
                   R"({"strategy":"64","data_type":"4","data":"https://second"}])"),
       {}},
      {"login result without payload",
       R"({"op_cmd":"1"})",
       {"OnLoginFailed(, " + jsonError + ", 12)"}},
      {"SMS failure",
       R"({"op_cmd":"2","sendsms_res":{"errcode":"3","description":"too often"}})",
       {"OnSendSmsFailed(too often, 3)"}},
      {"SMS success", R"({"op_cmd":"2","sendsms_res":{"errcode":"0","description":"sent"}})", {}},
      {"SMS result without payload",
       R"({"op_cmd":"2"})",
       {"OnSendSmsFailed(" + jsonError + ", 12)"}},
      {"anonymous login",
       R"({"op_cmd":"5","anonymous_res":{"errcode":"4","uid":"777"}})",
       {"OnAnonymousLoginFinish(777)"}},
      {"anonymous login without payload", R"({"op_cmd":"5"})", {"OnAnonymousLoginFinish()"}},
      {"time-out",
       R"({"op_cmd":"6","timeout":{"context":"UP_Login","description":"no answer","op_cmd":"1"}})",
       {"OnLoginFailed(UP_Login, no answer, -2)"}},
      {"time-out without payload", R"({"op_cmd":"6"})", {"OnLoginFailed(, , -2)"}},
      {"registration success",
       R"({"op_cmd":"9","register_res":{"errcode":"0","uid":"123"}})",
       {"OnRegisterSuccess(123)"}},
      {"registration failure",
       R"({"op_cmd":"9","register_res":{"errcode":"7","description":"taken"}})",
       {"OnRegisterFailed(taken, 7)"}},
      {"registration without payload",
       R"({"op_cmd":"9"})",
       {"OnRegisterFailed(" + jsonError + ", 12)"}},
      {"kick-off",
       R"({"op_cmd":"102","kickoff":{"uid":"123","type":"2","text":"elsewhere","title":"t","richContext":"r"}})",
       {"OnKickOff(123, 2, elsewhere)"}},
      {"kick-off with an empty uid",
       R"({"op_cmd":"102","kickoff":{"uid":"","type":"2","text":"x"}})",
       {}},
      {"kick-off without payload", R"({"op_cmd":"102"})", {}},
      {"picture code", R"({"op_cmd":"3","refreshpic_res":{"errcode":"1"}})", {}},
      {"query", R"({"op_cmd":"4"})", {}},
      {"credential renewal", R"({"op_cmd":"7","credit_renew":{"uid":"1"}})", {}},
      {"SMS code check", R"({"op_cmd":"8"})", {}},
      {"password check", R"({"op_cmd":"10"})", {}},
      {"password change", R"({"op_cmd":"11"})", {}},
      {"registration check", R"({"op_cmd":"12"})", {}},
      {"provider token exchange", R"({"op_cmd":"17"})", {}},
      {"account list", R"({"op_cmd":"100"})", {}},
      {"account ticket", R"({"op_cmd":"101"})", {}},
      {"provider authorisation", R"({"op_cmd":"103"})", {}},
      {"provider session", R"({"op_cmd":"104"})", {}},
      {"unparsable text", "{\"op_cmd\":", {}},
      {"no command", R"({"login_res":{"uiaction":"0"}})", {}},
      {"command outside the table", R"({"op_cmd":"13","login_res":{"uiaction":"0"}})", {}},
      {"empty text", "", {}},
  };
}

using DispatchTest = BoundWrapperTest;

TEST_F(DispatchTest, EveryNotificationRaisesWhatTheDecisionTableSays) {
  EventRecorder recorder(wrapper);
  for (const DispatchRow& row : DispatchRows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(sdkdouble_send_to_app(row.notification.c_str(), 0), 1);
    EXPECT_EQ(recorder.Take(), row.heard);
  }
}

TEST_F(DispatchTest, NotificationsWithoutSubscribersAreHandledQuietly) {
  for (const DispatchRow& row : DispatchRows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(sdkdouble_send_to_app(row.notification.c_str(), 0), 1);
  }
}

TEST_F(DispatchTest, TextIsReadToItsNulWhateverTheLength) {
  EventRecorder recorder(wrapper);
  const std::string text = LoginResult(R"("uiaction":"6","context":"c","description":"u")");
  sdkdouble_send_to_app(text.c_str(), 3);
  sdkdouble_send_to_app(nullptr, 10);
  wrapper.LoginSdkSendToApp(nullptr, 0);
  EXPECT_EQ(recorder.Take(), std::vector<std::string>{"OnJumpUrl(c, u)"});
}

TEST_F(DispatchTest, ConversionErrorDropsTheNotificationAndSaysWhereWithoutTheValue) {
  EventRecorder recorder(wrapper);
  // "errcode" must be text; the number is a credential-like value that must not leak.
  sdkdouble_send_to_app(LoginResult(R"("uiaction":"1","errcode":987654321,"context":"c")").c_str(),
                        0);
  const std::vector<std::string> heard = recorder.Take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0].find("OnSDKLogMsg("), std::string::npos) << heard[0];
  EXPECT_NE(heard[0].find("command 1"), std::string::npos) << heard[0];
  EXPECT_NE(heard[0].find("errcode"), std::string::npos) << heard[0];
  EXPECT_EQ(heard[0].find("987654321"), std::string::npos) << heard[0];
}

TEST_F(DispatchTest, ASubscribersExceptionLeavesOnlyTheHostsOwnCall) {
  wrapper.OnSDKLogMsg += [](const HostString&) { throw std::runtime_error("log subscriber"); };
  wrapper.OnJumpUrl += [](const HostString&, const HostString&) { throw 1; };
  const std::string dropped = LoginResult(R"("errcode":5)");
  const std::string jump = LoginResult(R"("uiaction":"6","context":"c","description":"u")");
  // Raised by the SDK, it goes no further than the sink.
  EXPECT_EQ(sdkdouble_send_to_app(dropped.c_str(), 0), 1);
  EXPECT_EQ(sdkdouble_send_to_app(jump.c_str(), 0), 1);
  // Raised by the host's own call, it leaves that call unchanged.
  EXPECT_THROW(wrapper.LoginSdkSendToApp(dropped.c_str(), 0), std::runtime_error);
  EXPECT_THROW(wrapper.LoginSdkSendToApp(jump.c_str(), 0), int);
}

}  // namespace
}  // namespace ZemLogin::testing

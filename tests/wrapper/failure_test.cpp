// Failures that reach the host's call: the SDK double throws inside a request,
// a query, a relay call or an initialisation, and the C++ layer throws in the
// test program what the bridge reported (std::bad_alloc for memory,
// ZemLogin::Failure otherwise), except where the call ends a standard
// exception quietly (the quiet requests; an initialisation answers false). A
// subscriber's exception on the host's own call (SetCurrentNetStatus, the
// sink's entry points) leaves that call unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_helpers/cross_module_exceptions.h"
#include "throwing_requests.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

// How a call of the host ended.
struct Outcome {
  enum Kind { kReturned, kFailure, kBadAlloc } kind;
  std::string what;  // Failure's
};

Outcome OutcomeOf(const std::function<void()>& call) {
  try {
    call();
    return {Outcome::kReturned, ""};
  } catch (const Failure& failure) {
    return {Outcome::kFailure, failure.what()};
  } catch (const std::bad_alloc&) {
    return {Outcome::kBadAlloc, ""};
  }
}

// The outcome a call reaching the host must have when the SDK throws `thrown`,
// as the entry point `operation` reports it.
::testing::AssertionResult Reached(const Outcome& outcome, int thrown, const char* operation) {
  if (thrown == SDKDOUBLE_THROW_BAD_ALLOC) {
    if (outcome.kind == Outcome::kBadAlloc) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected std::bad_alloc, got kind " << outcome.kind;
  }
  if (outcome.kind != Outcome::kFailure) {
    return ::testing::AssertionFailure() << "expected ZemLogin::Failure, got kind " << outcome.kind;
  }
  const std::string prefix = std::string(operation) + ": ";
  if (outcome.what.compare(0, prefix.size(), prefix) != 0 || outcome.what.size() == prefix.size()) {
    return ::testing::AssertionFailure() << "what() is \"" << outcome.what << "\"";
  }
  if (outcome.what.find("SECRET") != std::string::npos) {
    return ::testing::AssertionFailure() << "what() repeats the SDK's text: " << outcome.what;
  }
  return ::testing::AssertionSuccess();
}

constexpr int kThrown[] = {SDKDOUBLE_THROW_RUNTIME_ERROR, SDKDOUBLE_THROW_BAD_ALLOC,
                           SDKDOUBLE_THROW_INT};

const char* ThrownName(int thrown) {
  switch (thrown) {
    case SDKDOUBLE_THROW_RUNTIME_ERROR:
      return "std::runtime_error";
    case SDKDOUBLE_THROW_BAD_ALLOC:
      return "std::bad_alloc";
    default:
      return "an int";
  }
}

// A query or a relay call, with the slot whose failure must reach the host.
struct Call {
  const char* name;
  int slot;
  const char* operation;
  std::function<void(LoginWrapper&)> call;
};

std::vector<Call> QueriesAndRelayCalls() {
  return {
      {"GetOTP", kGetOTP, "zemlogin_get_otp", [](LoginWrapper& w) { w.GetOTP(); }},
      {"GetWebToken", kGetWebToken, "zemlogin_get_web_token",
       [](LoginWrapper& w) { w.GetWebToken(); }},
      {"GetBindMobileWebUrl", kGetBindMobileWebUrl, "zemlogin_get_bind_mobile_web_url",
       [](LoginWrapper& w) { w.GetBindMobileWebUrl(); }},
      {"GetQUrlData", kGetQUrlData, "zemlogin_get_q_url_data",
       [](LoginWrapper& w) { w.GetQUrlData(); }},
      {"GetAppCommonData", kGetAppCommonData, "zemlogin_get_app_common_data",
       [](LoginWrapper& w) { w.GetAppCommonData(7); }},
      {"GetH5InfoEx", kGetAppCommonData, "zemlogin_get_h5_info_ex",
       [](LoginWrapper& w) { w.GetH5InfoEx(7); }},
      {"GetWebTokenUrl", kGetWebTokenUrl, "zemlogin_get_web_token_url",
       [](LoginWrapper& w) { w.GetWebTokenUrl(H(u"b"), H(u"i"), H(u"d")); }},
      {"GetOnceLoginToken", kGetOnceLoginToken, "zemlogin_get_once_login_token",
       [](LoginWrapper& w) { w.GetOnceLoginToken(); }},
      {"GetUnionId", kGetUnionId, "zemlogin_get_union_id",
       [](LoginWrapper& w) { w.GetUnionId(7, H(u"dev")); }},
      {"ServerSendToLoginSdk", kServerSendToLoginSdk, "zemlogin_server_send_to_login_sdk",
       [](LoginWrapper& w) { w.ServerSendToLoginSdk(1, H(u"reply")); }},
      {"SetCurrentNetStatus", kSetCurrentNetStatus, "zemlogin_set_current_net_status",
       [](LoginWrapper& w) { w.SetCurrentNetStatus(true, 1, H(u"h:1"), false); }},
      {"SetCurrentNetStatus (test environment)", kSetTestEnv, "zemlogin_set_current_net_status",
       [](LoginWrapper& w) { w.SetCurrentNetStatus(true, 1, H(u"h:1"), true); }},
      {"SetUseAPPNetRequest", kSetUseAPPNetRequest, "zemlogin_set_use_app_net_request",
       [](LoginWrapper& w) { w.SetUseAPPNetRequest(true); }},
  };
}

using FailureTest = BoundWrapperTest;

ZEMLOGIN_CROSS_MODULE_TEST_F(FailureTest,
                             TheSdksFailureInARequestReachesTheHostUnlessTheRequestEndsItQuietly) {
  sdkdouble_set_cred_present(1);
  for (const ThrowingRequest<LoginWrapper>& row : ThrowingRequests<LoginWrapper>()) {
    for (const int thrown : kThrown) {
      SCOPED_TRACE(std::string(row.name) + ", " + ThrownName(thrown));
      const std::size_t before = SdkCallsAt(row.slot).size();
      sdkdouble_set_throw(row.slot, thrown);
      const Outcome outcome = OutcomeOf([&] { row.request(wrapper); });
      sdkdouble_set_throw(row.slot, SDKDOUBLE_THROW_NOTHING);
      EXPECT_EQ(SdkCallsAt(row.slot).size(), before + 1) << "the SDK was called and threw";
      if (row.caughtByTheRequest && thrown != SDKDOUBLE_THROW_INT) {
        // A standard exception the request ends itself; any other kind reaches the host.
        EXPECT_EQ(outcome.kind, Outcome::kReturned);
      } else {
        EXPECT_TRUE(Reached(outcome, thrown, row.operation));
      }
      // What failed stays with that call: the next one runs through.
      EXPECT_EQ(OutcomeOf([&] { row.request(wrapper); }).kind, Outcome::kReturned);
    }
  }
}

ZEMLOGIN_CROSS_MODULE_TEST_F(FailureTest, TheSdksFailureInAQueryOrARelayCallReachesTheHost) {
  sdkdouble_set_otp(1, 3, "otp");
  for (const Call& row : QueriesAndRelayCalls()) {
    for (const int thrown : kThrown) {
      SCOPED_TRACE(std::string(row.name) + ", " + ThrownName(thrown));
      sdkdouble_set_throw(row.slot, thrown);
      EXPECT_TRUE(Reached(OutcomeOf([&] { row.call(wrapper); }), thrown, row.operation));
      sdkdouble_set_throw(row.slot, SDKDOUBLE_THROW_NOTHING);
      EXPECT_EQ(OutcomeOf([&] { row.call(wrapper); }).kind, Outcome::kReturned);
    }
  }
}

ZEMLOGIN_CROSS_MODULE_TEST_F(FailureTest, AQueryThatFailsAnswersNothingAndTheNextAsksTheSdkAgain) {
  sdkdouble_set_text_result(kGetWebToken, "token");
  sdkdouble_set_throw(kGetWebToken, SDKDOUBLE_THROW_BAD_ALLOC);
  EXPECT_THROW(wrapper.GetWebToken(), std::bad_alloc);
  sdkdouble_set_throw(kGetWebToken, SDKDOUBLE_THROW_NOTHING);
  EXPECT_EQ(wrapper.GetWebToken(), H(u"token"));
  EXPECT_EQ(SdkCallsAt(kGetWebToken).size(), 2u);
}

// An initialisation, with the SDK operation whose failure ends it.
struct Initialisation {
  const char* name;
  int slot;
  const char* operation;
  const char16_t* step;  // what LastInitResult says was running
  std::function<bool(LoginWrapper&)> init;
};

std::vector<Initialisation> Initialisations() {
  const auto plain = [](bool isTestEnv) {
    return [=](LoginWrapper& w) {
      return w.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, isTestEnv);
    };
  };
  const auto ex = [](LoginWrapper& w) {
    return w.InitWrapperEx(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false, true);
  };
  return {
      {"InitWrapper, SetCallBack", kSetCallBack, "zemlogin_init_wrapper",
       u"while installing the callback sink", plain(false)},
      {"InitWrapper, Init", kInit, "zemlogin_init_wrapper", u"while calling the SDK's Init",
       plain(false)},
      {"InitWrapper, SetTestEnv", kSetTestEnv, "zemlogin_init_wrapper",
       u"while calling the SDK's SetTestEnv", plain(true)},
      {"InitWrapperEx, Init", kInit, "zemlogin_init_wrapper_ex", u"while calling the SDK's Init",
       ex},
      {"InitWrapperEx, SetUseAPPNetRequest", kSetUseAPPNetRequest, "zemlogin_init_wrapper_ex",
       u"while calling the SDK's SetUseAPPNetRequest", ex},
  };
}

bool Holds(const std::u16string& text, const char16_t* part) {
  return text.find(part) != std::u16string::npos;
}

ZEMLOGIN_CROSS_MODULE_TEST_F(FailureTest,
                             AStandardExceptionInitialisesFalseAndAnyOtherKindReachesTheHost) {
  for (const Initialisation& row : Initialisations()) {
    for (const int thrown : kThrown) {
      SCOPED_TRACE(std::string(row.name) + ", " + ThrownName(thrown));
      sdkdouble_set_throw(row.slot, thrown);
      bool result = true;
      const Outcome outcome = OutcomeOf([&] { result = row.init(wrapper); });
      sdkdouble_set_throw(row.slot, SDKDOUBLE_THROW_NOTHING);
      const InitResult last = wrapper.LastInitResult();
      EXPECT_EQ(last.step, InitStep::kFailedUnexpectedly);
      EXPECT_EQ(Holds(last.summary, u"memory ran out"), thrown == SDKDOUBLE_THROW_BAD_ALLOC);
      EXPECT_TRUE(Holds(last.summary, row.step)) << "names the step";
      if (thrown == SDKDOUBLE_THROW_INT) {
        EXPECT_TRUE(Reached(outcome, thrown, row.operation));
        EXPECT_TRUE(Holds(last.summary, u"reached the caller"));
        // What was stored before it stays: the wrapper is bound to the new object.
        const std::size_t before = SdkCallsAt(kLogout).size();
        wrapper.Logout();
        EXPECT_EQ(SdkCallsAt(kLogout).size(), before + 1);
      } else {
        EXPECT_EQ(outcome.kind, Outcome::kReturned);
        EXPECT_FALSE(result);
      }
      // A later initialisation binds.
      EXPECT_TRUE(row.init(wrapper));
      EXPECT_EQ(wrapper.LastInitResult().step, InitStep::kSucceeded);
    }
  }
}

// A subscriber's own exception type, so the test sees the very exception again.
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class NetStatusSubscriberTest : public BoundWrapperTest {
 protected:
  int later = 0;
  void AddLaterSubscriber() {
    wrapper.OnEventWSSeted += [this](bool) { ++later; };
  }
};

TEST_F(NetStatusSubscriberTest, AStandardExceptionLeavesSetCurrentNetStatusUnchanged) {
  wrapper.OnEventWSSeted += [](bool) { throw HostError("subscriber failed"); };
  AddLaterSubscriber();
  try {
    wrapper.SetCurrentNetStatus(true, 0, H(u"h"), false);
    ADD_FAILURE() << "SetCurrentNetStatus returned";
  } catch (const HostError& error) {
    EXPECT_STREQ(error.what(), "subscriber failed");
  }
  EXPECT_EQ(later, 0) << "the exception ends that raise";
  EXPECT_EQ(SdkCallsAt(kSetCurrentNetStatus).size(), 1u) << "the SDK heard the status first";
}

TEST_F(NetStatusSubscriberTest, AnExceptionOfAnyTypeLeavesItToo) {
  wrapper.OnEventWSSeted += [](bool) { throw 42; };
  AddLaterSubscriber();
  try {
    wrapper.SetCurrentNetStatus(false, 0, H(u"h"), false);
    ADD_FAILURE() << "SetCurrentNetStatus returned";
  } catch (int value) {
    EXPECT_EQ(value, 42);
  }
  EXPECT_EQ(later, 0);
}

ZEMLOGIN_CROSS_MODULE_TEST_F(NetStatusSubscriberTest,
                             ASubscriberThatCatchesWhatItCalledLeavesNothingBehind) {
  // The subscriber's own query fails and is handled there: the outer call ran through.
  int caught = 0;
  wrapper.OnEventWSSeted += [&](bool) {
    try {
      wrapper.GetWebToken();
    } catch (const Failure&) {
      ++caught;
    }
  };
  AddLaterSubscriber();
  sdkdouble_set_throw(kGetWebToken, SDKDOUBLE_THROW_RUNTIME_ERROR);
  EXPECT_NO_THROW(wrapper.SetCurrentNetStatus(true, 0, H(u"h"), false));
  EXPECT_EQ(caught, 1);
  EXPECT_EQ(later, 1);
}

TEST_F(NetStatusSubscriberTest, TheOuterCallKeepsItsSubscribersExceptionOverInnerCalls) {
  // A subscriber that made a call of its own (which ran through) and then threw.
  bool fail = true;
  wrapper.OnEventWSSeted += [&](bool) {
    wrapper.GetWebToken();
    if (fail) throw HostError("after the query");
  };
  AddLaterSubscriber();
  EXPECT_THROW(wrapper.SetCurrentNetStatus(true, 0, H(u"h"), false), HostError);
  // The next call, with the subscriber gone quiet, runs through to every subscriber.
  fail = false;
  EXPECT_NO_THROW(wrapper.SetCurrentNetStatus(true, 0, H(u"h"), false));
  EXPECT_EQ(later, 1);
}

TEST_F(NetStatusSubscriberTest, ARaiseFromTheSdkStaysContained) {
  // The same subscriber list raised by the SDK's callbacks never reaches a caller.
  wrapper.OnLoginSuccess +=
      [](const HostString&, std::int32_t, const HostString&, const HostString&, const HostString&) {
        throw HostError("subscriber failed");
      };
  sdkdouble_set_hook(
      kSetCurrentNetStatus,
      [](int, void*) {
        sdkdouble_send_to_app(R"({"op_cmd":"1","login_res":{"uiaction":"0","uid":"7"}})", 0);
      },
      nullptr);
  EXPECT_NO_THROW(wrapper.SetCurrentNetStatus(true, 0, H(u"h"), false));
  EXPECT_EQ(sdkdouble_send_to_app(R"({"op_cmd":"1","login_res":{"uiaction":"0"}})", 0), 1);
}

// The sink's three entry points, as the host calls them itself and as the SDK does.
struct SinkEntry {
  const char* name;
  std::function<void(LoginWrapper&)> subscribeThrowing;
  std::function<void(LoginWrapper&)> hostCall;
  std::function<int()> sdkCall;
};

std::vector<SinkEntry> SinkEntries() {
  static const char kAnonymous[] = R"({"op_cmd":"5","anonymous_res":{"uid":"7"}})";
  return {
      {"LoginSdkSendToServer",
       [](LoginWrapper& w) {
         w.OnSendToServer += [](std::uint64_t, const HostString&) { throw HostError("packet"); };
       },
       [](LoginWrapper& w) { w.LoginSdkSendToServer(7, "packet"); },
       [] { return sdkdouble_send_to_server(7, "packet"); }},
      {"OnSDKLogCallback",
       [](LoginWrapper& w) { w.OnSDKLogMsg += [](const HostString&) { throw HostError("log"); }; },
       [](LoginWrapper& w) { w.OnSDKLogCallback("line", 4); },
       [] { return sdkdouble_callback_log("line", 4); }},
      {"LoginSdkSendToApp",
       [](LoginWrapper& w) {
         w.OnAnonymousLoginFinish += [](const HostString&) { throw HostError("notification"); };
       },
       [](LoginWrapper& w) { w.LoginSdkSendToApp(kAnonymous, 0); },
       [] { return sdkdouble_send_to_app(kAnonymous, 0); }},
  };
}

TEST_F(BoundWrapperTest, ASubscribersExceptionLeavesTheSinkEntryPointTheHostCalled) {
  for (const SinkEntry& row : SinkEntries()) {
    SCOPED_TRACE(row.name);
    LoginWrapper other;  // its own subscribers; the SDK double calls the newest sink
    ASSERT_TRUE(other.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
    row.subscribeThrowing(other);
    EXPECT_THROW(row.hostCall(other), HostError);
    EXPECT_EQ(row.sdkCall(), 1) << "raised by the SDK, it stays at the sink";
    EXPECT_NO_THROW(other.GetWebToken()) << "and no later call hears of it";
  }
}

TEST_F(BoundWrapperTest, ASubscribersExceptionOnARefusedPasswordLeavesRegister) {
  // The refusal is raised by Register itself, on the calling thread.
  wrapper.OnRegisterFailed += [](const HostString&, std::int32_t) { throw HostError("refused"); };
  EXPECT_THROW(wrapper.Register(H(u"1"), H(u"2"), std::u16string(u"a\0b", 3)), HostError);
  EXPECT_TRUE(SdkCallsAt(kRegister).empty()) << "the SDK was not asked";
  EXPECT_NO_THROW(wrapper.Register(H(u"1"), H(u"2"), H(u"fine")));
}

}  // namespace
}  // namespace ZemLogin::testing

// Login and registration requests as the SDK receives them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

// Standard SHA-1 test vectors.
constexpr const char* kDigestOfAbc = "a9993e364706816aba3e25717850c26c9cd0d89d";
// Expected for an absent password as well as an empty one: both are hashed as empty text.
constexpr const char* kDigestOfEmpty = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

// One host request and the exact SDK calls it must cause. The table runs twice, on a bound wrapper
// against these lists and on an unbound one, where no row may cause a call.
struct RequestRow {
  const char* name;
  std::function<void(LoginWrapper&)> request;
  std::vector<SdkCall> expected;  // empty: nothing may reach the SDK
};

// Which values stop a request differs from one to the next, so check the rows before sharing a
// guard between them. Ticket login drops uid 0 while once-token login sends it. Provider login
// needs its access code but not the zem code, and password login goes out even with user and
// password absent. The largest uid, 18446744073709551615, must arrive as an unsigned number.
std::vector<RequestRow> RequestRows() {
  // The length 5 is needed to keep the text beyond the NUL; the SDK must then receive only "13".
  // The row that uses it captures a copy, because its lambda runs after this function has
  // returned.
  const std::u16string withNul(u"13\0 8", 5);
  return {
      {"password login",
       [](LoginWrapper& w) { w.SendLoginRequest(H(u"alice"), H(u"abc")); },
       {{kSendLoginRequest, {"alice", kDigestOfAbc, "UP_Login"}}}},
      {"password login with an empty password",
       [](LoginWrapper& w) { w.SendLoginRequest(H(u"bob"), H(u"")); },
       {{kSendLoginRequest, {"bob", kDigestOfEmpty, "UP_Login"}}}},
      {"password login, absent user and password",
       [](LoginWrapper& w) { w.SendLoginRequest(kAbsent, kAbsent); },
       {{kSendLoginRequest, {"", kDigestOfEmpty, "UP_Login"}}}},
      {"extended password login",
       [](LoginWrapper& w) {
         // The two extra texts go between the digest and the login type, which stays "UP_Login".
         w.SendLoginRequest(H(u"alice"), H(u"abc"), H(u"act"), H(u"{\"k\":1}"));
       },
       {{kSendLoginRequestEx, {"alice", kDigestOfAbc, "act", "{\"k\":1}", "UP_Login"}}}},
      {"provider login",
       [](LoginWrapper& w) { w.SendThirdLoginRequest(3, H(u"code"), H(u"zem")); },
       {{kSendThirdLoginRequest, {"code", "3", "", "", "", "", "0", "", "zem"}}}},
      {"provider login, unnamed provider and no zem code",
       [](LoginWrapper& w) { w.SendThirdLoginRequest(7, H(u"code"), kAbsent); },
       {{kSendThirdLoginRequest, {"code", "7", "", "", "", "", "0", "", ""}}}},
      {"provider login, empty zem code",
       [](LoginWrapper& w) { w.SendThirdLoginRequest(-1, H(u"code"), H(u"")); },
       {{kSendThirdLoginRequest, {"code", "-1", "", "", "", "", "0", "", ""}}}},
      {"provider login, empty access code",
       [](LoginWrapper& w) { w.SendThirdLoginRequest(3, H(u""), H(u"zem")); },
       {}},
      {"provider login, absent access code",
       [](LoginWrapper& w) { w.SendThirdLoginRequest(3, kAbsent, H(u"zem")); },
       {}},
      {"ticket login",
       [](LoginWrapper& w) { w.SendVQTicketLoginRequest(18446744073709551615ull, H(u"tok")); },
       {{kSendVQTicketLoginRequest, {"18446744073709551615", "0", "tok", "VQ_Login"}}}},
      {"ticket login, uid 0",
       [](LoginWrapper& w) { w.SendVQTicketLoginRequest(0, H(u"tok")); },
       {}},
      {"ticket login, empty token",
       [](LoginWrapper& w) { w.SendVQTicketLoginRequest(9, H(u"")); },
       {}},
      {"mobile login",
       [](LoginWrapper& w) { w.SendMobileLoginReq(H(u"138"), H(u"1234"), kAbsent); },
       {{kSendMobileLoginReq, {"138", "1234", "", "Mobile_Login"}}}},
      {"mobile login, empty mobile",
       [](LoginWrapper& w) { w.SendMobileLoginReq(H(u""), H(u"1234"), H(u"a")); },
       {}},
      {"anonymous login",
       [](LoginWrapper& w) { w.SendAnonymousRequest(); },
       {{kSendAnonymousRequest, {"Anonymou_Login"}}}},
      {"once-token login, uid 0 still sent",
       [](LoginWrapper& w) { w.LoginByOnceToken(0, H(u"otp"), H(u"src"), H(u"dst")); },
       {{kLoginByOnceToken, {"0", "otp", "src", "dst", ""}}}},
      {"once-token login, empty otp",
       [](LoginWrapper& w) { w.LoginByOnceToken(5, H(u""), H(u"src"), H(u"dst")); },
       {}},
      {"once-token login, absent target",
       [](LoginWrapper& w) { w.LoginByOnceToken(5, H(u"otp"), H(u"src"), kAbsent); },
       {}},
      {"H5 login",
       [](LoginWrapper& w) { w.LoginH5Data(H(u"qr-data")); },
       {{kLoginH5Data, {"qr-data", "QR_Login"}}}},
      {"H5 login, empty data", [](LoginWrapper& w) { w.LoginH5Data(H(u"")); }, {}},
      {"registration",
       [](LoginWrapper& w) { w.Register(H(u"138"), H(u"1234"), H(u"abc")); },
       {{kRegister, {"138", "1234", kDigestOfAbc, ""}}}},
      {"registration SMS",
       [](LoginWrapper& w) { w.RegisterSendSMS(H(u"138")); },
       {{kRegisterSendSMS, {"138", ""}}}},
      {"login SMS, cut at an embedded NUL",
       [withNul](LoginWrapper& w) { w.SendMobileSMS(withNul); },
       {{kSendMobileSMS, {"13", ""}}}},
      {"kick-off",
       [](LoginWrapper& w) { w.KickOff(77, H(u"session")); },
       {{kKickOff, {"77", "session"}}}},
      {"kick-off, empty data", [](LoginWrapper& w) { w.KickOff(77, H(u"")); }, {}},
      {"logout", [](LoginWrapper& w) { w.Logout(); }, {{kLogout, {}}}},
  };
}

using RequestTest = BoundWrapperTest;

TEST_F(RequestTest, EveryRequestAsTheSdkReceivesIt) {
  for (const RequestRow& row : RequestRows()) {
    SCOPED_TRACE(row.name);
    // Each row is compared with its own calls alone. The comparison is exact, so an additional
    // call fails a row just as a missing one does, and an empty list means the request was
    // dropped.
    mark = SdkCalls().size();
    row.request(wrapper);
    EXPECT_EQ(Calls(), row.expected);
  }
}

// The password holds a non-ASCII letter, whose bytes, and so whose digest, depend on the code
// page. The two digests are therefore compared with each other instead of with a constant, and
// beyond that only their form is checked: 40 lower-case hexadecimal digits.
TEST_F(RequestTest, BothPasswordFormsSendTheSameDigest) {
  wrapper.SendLoginRequest(H(u"u"), H(u"p\u00e9ss"));
  wrapper.SendLoginRequest(H(u"u"), H(u"p\u00e9ss"), H(u""), H(u""));
  const std::vector<SdkCall> calls = Calls();
  // Stops the test here if a call is missing, since the lines below index both entries.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[1], calls[1].args[1]);
  EXPECT_EQ(calls[0].args[1].size(), 40u);
  EXPECT_EQ(calls[0].args[1].find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(RequestTest, CredentialLoginNeedsAStoredCredential) {
  // No credential is stored yet, so the wrapper asks the SDK for one and ends there without
  // sending a login.
  wrapper.SendCreditLoginReq(5, H(u"QR_Login"));
  EXPECT_EQ(Calls(), (std::vector<SdkCall>{{kGetCred, {"5"}}}));

  sdkdouble_set_cred_present(1);
  struct Row {
    const char* name;
    HostString loginType;
    const char* sent;
  };
  // An empty or absent login type falls back to "UP_Login"; a given one is passed on unchanged.
  const Row rows[] = {{"given type", H(u"QR_Login"), "QR_Login"},
                      {"empty type", H(u""), "UP_Login"},
                      {"absent type", kAbsent, "UP_Login"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mark = SdkCalls().size();
    wrapper.SendCreditLoginReq(5, row.loginType);
    // The credential is looked up anew for every login, and the lookup comes before the request.
    EXPECT_EQ(Calls(),
              (std::vector<SdkCall>{{kGetCred, {"5"}}, {kSendCreditLoginReq, {"5", row.sent}}}));
  }
}

TEST(UnboundRequestTest, EveryRequestBeforeInitDoesNothing) {
  SdkDoubleReset reset;
  // With a credential present, the lack of a binding is the only thing that can hold back the
  // credential login below.
  sdkdouble_set_cred_present(1);
  LoginWrapper wrapper;
  for (const RequestRow& row : RequestRows()) {
    SCOPED_TRACE(row.name);
    EXPECT_NO_THROW(row.request(wrapper));
  }
  // Called apart from the loop because the table has no row for it. Not even the credential lookup
  // may reach the SDK.
  wrapper.SendCreditLoginReq(5, H(u""));
  EXPECT_TRUE(SdkCalls().empty());
}

}  // namespace
}  // namespace ZemLogin::testing

// Kelvara.dll against an SDK built for the Microsoft ABI (msvc_sdk.cpp), as the
// real quonzem.dll is: every slot the bridge calls, with 64-bit values, bools,
// negative numbers and texts, must arrive as the host passed them; the sink
// the SDK calls back, from inside its operations and from outside them, must
// reach the host's events; Release must end it. The program runs from a folder
// of its own that holds copies of the bridge beside that SDK.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/event_recorder.h"
#include "zemlogin/login_wrapper.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace ZemLogin::testing {
namespace {

// Runs a LoginWrapper against the Microsoft-ABI SDK and compares the arguments, answers and events
// that cross between them. The fixture loads the SDK, finds its probe functions and initialises
// the wrapper; a test then empties the SDK's call record with Calls(), acts on the wrapper and
// compares the new record. Events are gathered in two places, heard for the login events and
// relayed for packets and connection changes. The SDK keeps its record and release count in static
// storage, so both can carry over between tests.
HostString H(const char16_t* text) { return std::u16string(text); }

// Standard SHA-1 test vector: the digest of "abc".
constexpr const char* kDigestOfAbc = "a9993e364706816aba3e25717850c26c9cd0d89d";

// The SDK's probe functions, found in the library the bridge loads: the one
// beside this program, which the bridge's folder is.
struct Probes {
  const char*(__cdecl* calls)();
  void(__cdecl* clear)();
  int(__cdecl* releases)();
  int(__cdecl* notify)(const char* json);
};

template <class Fn>
void Find(HMODULE sdk, const char* name, Fn& fn) {
  // The casts accept any signature, so Fn has to match the export exactly, calling convention
  // included.
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(sdk, name)));
  ASSERT_NE(fn, nullptr) << name;
}

class MsvcSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture holds its own reference to the library, which keeps the probe pointers valid
    // after the wrapper is disposed, when the last test still uses them.
    sdk = LoadLibraryW(L"quonzem.dll");
    ASSERT_NE(sdk, nullptr) << "the Microsoft-ABI SDK beside the program";
    Find(sdk, "msvcsdk_calls", probes.calls);
    Find(sdk, "msvcsdk_clear", probes.clear);
    Find(sdk, "msvcsdk_releases", probes.releases);
    Find(sdk, "msvcsdk_notify", probes.notify);
    wrapper.OnSendToServer += [this](std::uint64_t id, const HostString& data) {
      relayed.push_back(std::to_string(id) + " " + Show(data));
    };
    wrapper.OnEventWSSeted +=
        [this](bool connected) { relayed.push_back(connected ? "up" : "down"); };
    // Drops what an earlier test may have left, so the record starts with this initialisation.
    probes.clear();
    ASSERT_TRUE(wrapper.InitWrapperEx(H(u"1.0"), H(u"appid"), H(u"appkey"), /*isHome=*/true,
                                      /*isTestEnv=*/true, /*isUseWS=*/false));
  }
  void TearDown() override {
    // Disposal calls Release inside the SDK, so it has to come before the library is freed.
    // TearDown also runs when SetUp failed, hence the null test on sdk.
    wrapper.Dispose();
    if (sdk) FreeLibrary(sdk);
  }
  // The calls the SDK recorded since the last look.
  std::string Calls() {
    // Copied before clearing, because the pointer refers to the SDK's own buffer, which the clear
    // empties.
    std::string calls = probes.calls();
    probes.clear();
    return calls;
  }

  HMODULE sdk = nullptr;
  Probes probes{};
  LoginWrapper wrapper;
  // Built from wrapper, so it must be declared after it.
  EventRecorder heard{wrapper};
  // Kept apart because heard does not report these: in the relay test its Take shows the login
  // result without the packet.
  std::vector<std::string> relayed;  // OnSendToServer and OnEventWSSeted
};

// Reads the record and events that SetUp left, so nothing may empty them first. SetCallBack has to
// precede Init because the SDK writes its log line to the sink from inside Init.
TEST_F(MsvcSdkTest, InitialisationReachesTheSdkAndItsLogLineTheHost) {
  EXPECT_EQ(Calls(),
            "SetCallBack(sink); Init(appid, appkey, PC, 1.0, true); "
            "SetUseAPPNetRequest(false); SetTestEnv(true)");
  EXPECT_EQ(heard.Take(), std::vector<std::string>{"OnSDKLogMsg(init log line)"})
      << "the SDK's CallbackLog from inside its Init";
}

TEST_F(MsvcSdkTest, EveryRequestArrivesWithItsArguments) {
  Calls();
  const std::string digest = kDigestOfAbc;
  struct Row {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture; the digest is needed only in the
    // expected text.
    void (*request)(LoginWrapper&);
    std::string calls;
  };
  // The 64-bit ids have unlike halves, so a lost or swapped half shows in the record. This SDK
  // hands out a credential for any uid, so SendCreditLoginReq goes on past GetCred, and its empty
  // login type becomes UP_Login.
  const Row rows[] = {
      {"SendLoginRequest", [](LoginWrapper& w) { w.SendLoginRequest(H(u"alice"), H(u"abc")); },
       "SendLoginRequest(alice, " + digest + ", UP_Login)"},
      {"SendLoginRequest (4)",
       [](LoginWrapper& w) {
         w.SendLoginRequest(H(u"alice"), H(u"abc"), H(u"act"), H(u"{\"k\":1}"));
       },
       "SendLoginRequestEx(alice, " + digest + ", act, {\"k\":1}, UP_Login)"},
      {"SendThirdLoginRequest",
       [](LoginWrapper& w) { w.SendThirdLoginRequest(-5, H(u"code"), H(u"zem")); },
       "SendThirdLoginRequest(code, -5, , , , , 0, , zem)"},
      {"SendCreditLoginReq",
       [](LoginWrapper& w) { w.SendCreditLoginReq(0x8000000000000001ull, H(u"")); },
       "GetCred(0x8000000000000001); SendCreditLoginReq(0x8000000000000001, UP_Login)"},
      {"SendVQTicketLoginRequest",
       [](LoginWrapper& w) { w.SendVQTicketLoginRequest(0xfedcba9876543210ull, H(u"ticket")); },
       "SendVQTicketLoginRequest(0xfedcba9876543210, 0, ticket, VQ_Login)"},
      {"SendMobileLoginReq",
       [](LoginWrapper& w) { w.SendMobileLoginReq(H(u"138"), H(u"1234"), H(u"auth")); },
       "SendMobileLoginReq(138, 1234, auth, Mobile_Login)"},
      {"SendAnonymousRequest", [](LoginWrapper& w) { w.SendAnonymousRequest(); },
       "SendAnonymousRequest(Anonymou_Login)"},
      {"LoginByOnceToken",
       [](LoginWrapper& w) {
         w.LoginByOnceToken(0x0123456789abcdefull, H(u"otp"), H(u"src"), H(u"dst"));
       },
       "LoginByOnceToken(0x0123456789abcdef, otp, src, dst, )"},
      {"LoginH5Data", [](LoginWrapper& w) { w.LoginH5Data(H(u"qr")); },
       "LoginH5Data(qr, QR_Login)"},
      {"Register", [](LoginWrapper& w) { w.Register(H(u"138"), H(u"1234"), H(u"abc")); },
       "Register(138, 1234, " + digest + ", )"},
      {"RegisterSendSMS", [](LoginWrapper& w) { w.RegisterSendSMS(H(u"138")); },
       "RegisterSendSMS(138, )"},
      {"SendMobileSMS", [](LoginWrapper& w) { w.SendMobileSMS(H(u"139")); },
       "SendMobileSMS(139, )"},
      {"KickOff", [](LoginWrapper& w) { w.KickOff(0x7fffffffffffffffull, H(u"bye")); },
       "KickOff(0x7fffffffffffffff, bye)"},
      {"Logout", [](LoginWrapper& w) { w.Logout(); }, "Logout()"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.request(wrapper);
    EXPECT_EQ(Calls(), row.calls);
  }
}

TEST_F(MsvcSdkTest, TheRelayCrossesInBothDirectionsFromInsideTheSdksCalls) {
  Calls();
  heard.Take();
  // The SDK hands its login packet to the sink from inside SendLoginRequest ...
  wrapper.SendLoginRequest(H(u"alice"), H(u"abc"));
  // This is 0x1122334455667788 in decimal. The handler just notes the packet, so the test sends
  // the reply itself.
  EXPECT_EQ(relayed, std::vector<std::string>{"1234605616436508552 login packet"});
  Calls();
  // ... and answers the server's reply from inside ServerSendToLoginSdk, with a
  // refreshed token (ignored) and the login's outcome.
  wrapper.ServerSendToLoginSdk(0x1122334455667788ull, H(u"reply"));
  EXPECT_EQ(Calls(), "ServerSendToLoginSdk(0x1122334455667788, reply)");
  // Taken from the SDK's result text: the context, uiaction 0, vqid 8, a value that text does not
  // carry, then uid 9.
  EXPECT_EQ(heard.Take(), std::vector<std::string>{"OnLoginSuccess(UP_Login, 0, 8, , 9)"});
}

TEST_F(MsvcSdkTest, NetworkStatusAndSwitchesArriveAsBools) {
  Calls();
  // -7 would arrive as 4294967289 if the type were taken as unsigned. The last argument adds
  // SetTestEnv(true) when true and no call when false.
  wrapper.SetCurrentNetStatus(true, -7, H(u"host:443"), false);
  wrapper.SetCurrentNetStatus(false, 3, H(u"h"), true);
  wrapper.SetUseAPPNetRequest(true);
  wrapper.SetUseAPPNetRequest(false);
  EXPECT_EQ(Calls(),
            "SetCurrentNetStatus(true, -7, host:443); SetCurrentNetStatus(false, 3, h); "
            "SetTestEnv(true); SetUseAPPNetRequest(true); SetUseAPPNetRequest(false)");
  // The SDK does not call the sink for a status change; the wrapper raises these events itself.
  EXPECT_EQ(relayed, (std::vector<std::string>{"up", "down"}));
}

TEST_F(MsvcSdkTest, EveryQueryAsksWithItsArgumentsAndCopiesTheAnswer) {
  Calls();
  EXPECT_EQ(wrapper.GetWebToken(), H(u"web-token"));
  EXPECT_EQ(wrapper.GetBindMobileWebUrl(), H(u"https://bind"));
  EXPECT_EQ(wrapper.GetQUrlData(), H(u"q-url-data"));
  EXPECT_EQ(wrapper.GetAppCommonData(0xaabbccddeeff0011ull), H(u"common-data"));
  EXPECT_EQ(wrapper.GetH5InfoEx(1), H(u"common-data"));
  EXPECT_EQ(wrapper.GetWebTokenUrl(H(u"https://b"), H(u"busi"), H(u"d1;d2")),
            H(u"https://token-url"));
  // The SDK writes 10 characters without a terminator and returns 10, so that count marks where
  // the text ends.
  EXPECT_EQ(wrapper.GetOnceLoginToken(), H(u"once-token"));
  // The low 32 bits are 0, so a shortened uid would be recorded as zero.
  EXPECT_EQ(wrapper.GetUnionId(0x100000000ull, H(u"dev")), H(u"union-id"));
  const std::optional<TokenPair> otp = wrapper.GetOTP();
  ASSERT_TRUE(otp.has_value());
  EXPECT_EQ(otp->TokenType, 7);
  EXPECT_EQ(otp->sToken, H(u"otp-token"));
  EXPECT_EQ(Calls(),
            "GetWebToken(); GetBindMobileWebUrl(); GetQUrlData(0x0000000000000000, , ); "
            "GetAppCommonData(0xaabbccddeeff0011); GetAppCommonData(0x0000000000000001); "
            "GetWebTokenUrl(https://b, busi, d1;d2); GetOnceLoginToken(buffer, 2048); "
            "GetUnionId(0x0000000100000000, dev); GetOTP(5060)");
}

TEST_F(MsvcSdkTest, TheSinkCalledFromOutsideReachesTheHostUntilRelease) {
  // Drops the log line from initialisation.
  heard.Take();
  EXPECT_EQ(probes.notify(R"({"op_cmd":"102","kickoff":{"uid":"9","type":"2","text":"bye"}})"), 1);
  EXPECT_EQ(heard.Take(), std::vector<std::string>{"OnKickOff(9, 2, bye)"});
  Calls();
  // The total is not reset by clear and can include earlier tests, so the check below asks for one
  // more than this.
  const int releases = probes.releases();
  wrapper.Dispose();
  EXPECT_EQ(Calls(), "Release()");
  EXPECT_EQ(probes.releases(), releases + 1);
  EXPECT_EQ(probes.notify(R"({"op_cmd":"102","kickoff":{"uid":"9"}})"), 0)
      << "after Release the SDK holds no sink";
  wrapper.SendAnonymousRequest();
  EXPECT_EQ(Calls(), "") << "an unbound wrapper calls nothing";
}

}  // namespace
}  // namespace ZemLogin::testing

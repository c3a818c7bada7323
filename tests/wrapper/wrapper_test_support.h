// Shared helpers of the wrapper tests: a bound wrapper over the SDK test double,
// and host-string shorthands.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "zemlogin/login_wrapper.h"

namespace ZemLogin::testing {

// Slot numbers of the SDK object, as the SDK defines them.
enum Slot : int {
  kSetCallBack = 0,
  kServerSendToLoginSdk = 1,
  kSetCurrentNetStatus = 2,
  kSetTestEnv = 3,
  kSetUseAPPNetRequest = 6,
  kInit = 7,
  kSendAnonymousRequest = 9,
  kSendVQTicketLoginRequest = 10,
  kSendLoginRequestEx = 11,
  kSendLoginRequest = 13,
  kSendCreditLoginReq = 14,
  kLoginByOnceToken = 15,
  kSendThirdLoginRequest = 18,
  kSendMobileSMS = 24,
  kSendMobileLoginReq = 25,
  kRegisterSendSMS = 26,
  kRegister = 28,
  kKickOff = 40,
  kLogout = 42,
  kRelease = 43,
  kGetCred = 44,
  kGetWebToken = 45,
  kGetOTP = 46,
  kGetBindMobileWebUrl = 52,
  kGetQUrlData = 53,
  kGetAppCommonData = 54,
  kGetUnionId = 55,
  kLoginH5Data = 56,
  kGetOnceLoginToken = 57,
  kGetWebTokenUrl = 59,
};

inline HostString H(const char16_t* text) { return std::u16string(text); }
inline const HostString kAbsent = std::nullopt;

// Calls recorded since `mark` (an earlier SdkCalls().size()).
inline std::vector<SdkCall> CallsSince(std::size_t mark) {
  std::vector<SdkCall> calls = SdkCalls();
  calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(std::min(mark, calls.size())));
  return calls;
}

// A wrapper bound to the SDK test double beside the bridge, with the double
// reset before and after. `mark` counts the calls initialisation made.
class BoundWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
    mark = SdkCalls().size();
  }
  // The calls the test itself caused.
  std::vector<SdkCall> Calls() const { return CallsSince(mark); }

  SdkDoubleReset reset;
  LoginWrapper wrapper;
  std::size_t mark = 0;
};

}  // namespace ZemLogin::testing

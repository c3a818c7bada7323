// Every request, with the SDK slot it calls and whether the bridge's own code
// ends a standard exception from that call quietly. Shared by the host-level
// tests (nothing leaves the C interface) and the white-box ones (which requests
// catch by themselves).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "sdk_double/sdk_double_abi.h"
#include "test_helpers/cross_module_exceptions.h"
#include "zemlogin/host_string.h"

// The hook throws in the test program, or the double throws itself, and the
// exception unwinds through the SDK double's frames and the bridge's: a test
// that needs it is a ZEMLOGIN_CROSS_MODULE_TEST or ZEMLOGIN_CROSS_MODULE_TEST_F.

namespace ZemLogin::testing {

// An SDK double hook that fails the call it is attached to.
inline void ThrowFromSdk(int, void*) { throw std::runtime_error("failure inside the SDK call"); }

template <class Wrapper>
struct ThrowingRequest {
  const char* name;
  int slot;
  bool caughtByTheRequest;
  std::function<void(Wrapper&)> request;
  const char* operation;  // the C interface's entry point
};

template <class Wrapper>
std::vector<ThrowingRequest<Wrapper>> ThrowingRequests() {
  using namespace sdkdouble;
  const auto H = [](const char16_t* text) { return HostString(text); };
  return {
      {"SendLoginRequest", kSendLoginRequest, false,
       [=](Wrapper& w) { w.SendLoginRequest(H(u"u"), H(u"p")); }, "zemlogin_send_login_request"},
      {"SendLoginRequest (4)", kSendLoginRequestEx, false,
       [=](Wrapper& w) { w.SendLoginRequest(H(u"u"), H(u"p"), H(u""), H(u"")); },
       "zemlogin_send_login_request_ex"},
      {"SendThirdLoginRequest", kSendThirdLoginRequest, false,
       [=](Wrapper& w) { w.SendThirdLoginRequest(1, H(u"c"), H(u"")); },
       "zemlogin_send_third_login_request"},
      {"SendCreditLoginReq", kGetCred, true, [=](Wrapper& w) { w.SendCreditLoginReq(1, H(u"")); },
       "zemlogin_send_credit_login_req"},
      {"SendVQTicketLoginRequest", kSendVQTicketLoginRequest, false,
       [=](Wrapper& w) { w.SendVQTicketLoginRequest(1, H(u"t")); },
       "zemlogin_send_vq_ticket_login_request"},
      {"SendMobileLoginReq", kSendMobileLoginReq, true,
       [=](Wrapper& w) { w.SendMobileLoginReq(H(u"1"), H(u""), H(u"")); },
       "zemlogin_send_mobile_login_req"},
      {"SendAnonymousRequest", kSendAnonymousRequest, false,
       [=](Wrapper& w) { w.SendAnonymousRequest(); }, "zemlogin_send_anonymous_request"},
      {"LoginByOnceToken", kLoginByOnceToken, false,
       [=](Wrapper& w) { w.LoginByOnceToken(1, H(u"o"), H(u"s"), H(u"t")); },
       "zemlogin_login_by_once_token"},
      {"LoginH5Data", kLoginH5Data, false, [=](Wrapper& w) { w.LoginH5Data(H(u"d")); },
       "zemlogin_login_h5_data"},
      {"Register", kRegister, true, [=](Wrapper& w) { w.Register(H(u"1"), H(u"2"), H(u"3")); },
       "zemlogin_register"},
      {"RegisterSendSMS", kRegisterSendSMS, true, [=](Wrapper& w) { w.RegisterSendSMS(H(u"1")); },
       "zemlogin_register_send_sms"},
      {"SendMobileSMS", kSendMobileSMS, true, [=](Wrapper& w) { w.SendMobileSMS(H(u"1")); },
       "zemlogin_send_mobile_sms"},
      {"KickOff", kKickOff, false, [=](Wrapper& w) { w.KickOff(1, H(u"d")); }, "zemlogin_kick_off"},
      {"Logout", kLogout, true, [=](Wrapper& w) { w.Logout(); }, "zemlogin_logout"},
  };
}

}  // namespace ZemLogin::testing

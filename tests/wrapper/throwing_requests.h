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
#include "zemlogin/host_string.h"

// The hook throws in the test program and the exception unwinds through the SDK
// double's frames (and the bridge's). Each 32-bit MinGW module unwinds with its
// own copy of the DWARF unwinder, which knows only that module's frames, so
// there such an exception ends the process instead: the tests that need it skip.
#if defined(_WIN32) && defined(__i386__)
#define ZEMLOGIN_SKIP_WITHOUT_CROSS_MODULE_EXCEPTIONS() \
  GTEST_SKIP() << "32-bit MinGW modules cannot unwind through each other's frames"
#else
#define ZEMLOGIN_SKIP_WITHOUT_CROSS_MODULE_EXCEPTIONS() static_cast<void>(0)
#endif

namespace ZemLogin::testing {

// An SDK double hook that fails the call it is attached to.
inline void ThrowFromSdk(int, void*) { throw std::runtime_error("failure inside the SDK call"); }

template <class Wrapper>
struct ThrowingRequest {
  const char* name;
  int slot;
  bool caughtByTheRequest;
  std::function<void(Wrapper&)> request;
};

template <class Wrapper>
std::vector<ThrowingRequest<Wrapper>> ThrowingRequests() {
  using namespace sdkdouble;
  const auto H = [](const char16_t* text) { return HostString(text); };
  return {
      {"SendLoginRequest", kSendLoginRequest, false,
       [=](Wrapper& w) { w.SendLoginRequest(H(u"u"), H(u"p")); }},
      {"SendLoginRequest (4)", kSendLoginRequestEx, false,
       [=](Wrapper& w) { w.SendLoginRequest(H(u"u"), H(u"p"), H(u""), H(u"")); }},
      {"SendThirdLoginRequest", kSendThirdLoginRequest, false,
       [=](Wrapper& w) { w.SendThirdLoginRequest(1, H(u"c"), H(u"")); }},
      {"SendCreditLoginReq", kGetCred, true, [=](Wrapper& w) { w.SendCreditLoginReq(1, H(u"")); }},
      {"SendVQTicketLoginRequest", kSendVQTicketLoginRequest, false,
       [=](Wrapper& w) { w.SendVQTicketLoginRequest(1, H(u"t")); }},
      {"SendMobileLoginReq", kSendMobileLoginReq, true,
       [=](Wrapper& w) { w.SendMobileLoginReq(H(u"1"), H(u""), H(u"")); }},
      {"SendAnonymousRequest", kSendAnonymousRequest, false,
       [=](Wrapper& w) { w.SendAnonymousRequest(); }},
      {"LoginByOnceToken", kLoginByOnceToken, false,
       [=](Wrapper& w) { w.LoginByOnceToken(1, H(u"o"), H(u"s"), H(u"t")); }},
      {"LoginH5Data", kLoginH5Data, false, [=](Wrapper& w) { w.LoginH5Data(H(u"d")); }},
      {"Register", kRegister, true, [=](Wrapper& w) { w.Register(H(u"1"), H(u"2"), H(u"3")); }},
      {"RegisterSendSMS", kRegisterSendSMS, true, [=](Wrapper& w) { w.RegisterSendSMS(H(u"1")); }},
      {"SendMobileSMS", kSendMobileSMS, true, [=](Wrapper& w) { w.SendMobileSMS(H(u"1")); }},
      {"KickOff", kKickOff, false, [=](Wrapper& w) { w.KickOff(1, H(u"d")); }},
      {"Logout", kLogout, true, [=](Wrapper& w) { w.Logout(); }},
  };
}

}  // namespace ZemLogin::testing

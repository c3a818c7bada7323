// C interface: login and registration requests. Those the design lets fail
// towards the host report their failures; the others end them quietly.
#include <cstdint>

#include "wrapper/c_interface.h"

using ZemLogin::WrapperCore;
using ZemLogin::cinterface::Guarded;
using ZemLogin::cinterface::In;
using ZemLogin::cinterface::Reporting;
using ZemLogin::cinterface::SecretIn;

extern "C" {

// The host's buffers are copied before the core is called, the password into a SecretIn and the
// user name into an ordinary string. Only the password's copy is wiped.
void ZEMLOGIN_CALL zemlogin_send_login_request(zemlogin_wrapper* wrapper,
                                               const zemlogin_char16* user, size_t userLength,
                                               const zemlogin_char16* pwd, size_t pwdLength) {
  Reporting(wrapper, "zemlogin_send_login_request", [&](WrapperCore& core) {
    // A named local, because get() returns a reference into it: the copy has to outlive the core's
    // call. Being built first, it is also wiped by unwinding when copying the user name throws.
    const SecretIn password(pwd, pwdLength);
    core.SendLoginRequest(In(user, userLength), password.get());
  });
}

// Null and empty differ for the two extra texts: a null userAction reaches the core as absent, a
// non-null one of length 0 as an empty string. Either way the four-argument SendLoginRequest is
// called, never the two-argument one.
void ZEMLOGIN_CALL zemlogin_send_login_request_ex(
    zemlogin_wrapper* wrapper, const zemlogin_char16* user, size_t userLength,
    const zemlogin_char16* pwd, size_t pwdLength, const zemlogin_char16* userAction,
    size_t userActionLength, const zemlogin_char16* lgnExtParamJson, size_t lgnExtParamJsonLength) {
  Reporting(wrapper, "zemlogin_send_login_request_ex", [&](WrapperCore& core) {
    const SecretIn password(pwd, pwdLength);
    core.SendLoginRequest(In(user, userLength), password.get(), In(userAction, userActionLength),
                          In(lgnExtParamJson, lgnExtParamJsonLength));
  });
}

// The order in which the two texts are copied is unspecified, but both copies are complete before
// the core runs. If either length is refused, no request is made and the failure is recorded.
void ZEMLOGIN_CALL zemlogin_send_third_login_request(
    zemlogin_wrapper* wrapper, std::int32_t thirdType, const zemlogin_char16* accessCode,
    size_t accessCodeLength, const zemlogin_char16* zemCode, size_t zemCodeLength) {
  Reporting(wrapper, "zemlogin_send_third_login_request", [&](WrapperCore& core) {
    core.SendThirdLoginRequest(thirdType, In(accessCode, accessCodeLength),
                               In(zemCode, zemCodeLength));
  });
}

// Quiet, unlike most login requests here: an impossible loginTypeLength or an exception from the
// core leaves only a debug line. A host that then asks zemlogin_get_last_failure sees the result
// of an earlier reporting call, not of this one.
void ZEMLOGIN_CALL zemlogin_send_credit_login_req(zemlogin_wrapper* wrapper, std::uint64_t uid,
                                                  const zemlogin_char16* loginType,
                                                  size_t loginTypeLength) {
  Guarded(wrapper, "zemlogin_send_credit_login_req",
          [&](WrapperCore& core) { core.SendCreditLoginReq(uid, In(loginType, loginTypeLength)); });
}

void ZEMLOGIN_CALL zemlogin_send_vq_ticket_login_request(zemlogin_wrapper* wrapper,
                                                         std::uint64_t uid,
                                                         const zemlogin_char16* token,
                                                         size_t tokenLength) {
  // The token is copied with In, not SecretIn, so this layer does not wipe its copy when the call
  // ends.
  Reporting(wrapper, "zemlogin_send_vq_ticket_login_request",
            [&](WrapperCore& core) { core.SendVQTicketLoginRequest(uid, In(token, tokenLength)); });
}

// Each text may be absent on its own: passing null for authCode while giving mobile and smsCode
// calls the core with nullopt in the third place.
void ZEMLOGIN_CALL zemlogin_send_mobile_login_req(
    zemlogin_wrapper* wrapper, const zemlogin_char16* mobile, size_t mobileLength,
    const zemlogin_char16* smsCode, size_t smsCodeLength, const zemlogin_char16* authCode,
    size_t authCodeLength) {
  Guarded(wrapper, "zemlogin_send_mobile_login_req", [&](WrapperCore& core) {
    core.SendMobileLoginReq(In(mobile, mobileLength), In(smsCode, smsCodeLength),
                            In(authCode, authCodeLength));
  });
}

void ZEMLOGIN_CALL zemlogin_send_anonymous_request(zemlogin_wrapper* wrapper) {
  // With no text to copy, a recorded failure can come only from the core's work or from a handler
  // raised during it. The lambda captures nothing because the core is its only input.
  Reporting(wrapper, "zemlogin_send_anonymous_request",
            [](WrapperCore& core) { core.SendAnonymousRequest(); });
}

void ZEMLOGIN_CALL zemlogin_login_by_once_token(zemlogin_wrapper* wrapper, std::uint64_t uid,
                                                const zemlogin_char16* otp, size_t otpLength,
                                                const zemlogin_char16* srcAppId,
                                                size_t srcAppIdLength,
                                                const zemlogin_char16* targetAppId,
                                                size_t targetAppIdLength) {
  Reporting(wrapper, "zemlogin_login_by_once_token", [&](WrapperCore& core) {
    // Each length must belong to the pointer before it. In checks only that a length is possible
    // for a string, so one larger than its buffer would read past the buffer's end.
    core.LoginByOnceToken(uid, In(otp, otpLength), In(srcAppId, srcAppIdLength),
                          In(targetAppId, targetAppIdLength));
  });
}

void ZEMLOGIN_CALL zemlogin_login_h5_data(zemlogin_wrapper* wrapper, const zemlogin_char16* data,
                                          size_t dataLength) {
  Reporting(wrapper, "zemlogin_login_h5_data",
            [&](WrapperCore& core) { core.LoginH5Data(In(data, dataLength)); });
}

// Registration ends its failures quietly, so a host cannot learn of one from
// zemlogin_get_last_failure.
void ZEMLOGIN_CALL zemlogin_register(zemlogin_wrapper* wrapper, const zemlogin_char16* mobile,
                                     size_t mobileLength, const zemlogin_char16* smsCode,
                                     size_t smsCodeLength, const zemlogin_char16* password,
                                     size_t passwordLength) {
  Guarded(wrapper, "zemlogin_register", [&](WrapperCore& core) {
    // Wiping does not depend on how the body ends: the destructor runs on a normal return and also
    // while an exception travels to Guarded's catch block.
    const SecretIn secret(password, passwordLength);
    core.Register(In(mobile, mobileLength), In(smsCode, smsCodeLength), secret.get());
  });
}

void ZEMLOGIN_CALL zemlogin_register_send_sms(zemlogin_wrapper* wrapper,
                                              const zemlogin_char16* mobile, size_t mobileLength) {
  Guarded(wrapper, "zemlogin_register_send_sms",
          [&](WrapperCore& core) { core.RegisterSendSMS(In(mobile, mobileLength)); });
}

void ZEMLOGIN_CALL zemlogin_send_mobile_sms(zemlogin_wrapper* wrapper,
                                            const zemlogin_char16* mobile, size_t mobileLength) {
  Guarded(wrapper, "zemlogin_send_mobile_sms",
          [&](WrapperCore& core) { core.SendMobileSMS(In(mobile, mobileLength)); });
}

void ZEMLOGIN_CALL zemlogin_kick_off(zemlogin_wrapper* wrapper, std::uint64_t uri,
                                     const zemlogin_char16* data, size_t dataLength) {
  // The uri passes through as a plain number. Only the data text can be refused here, and then
  // KickOff is not called.
  Reporting(wrapper, "zemlogin_kick_off",
            [&](WrapperCore& core) { core.KickOff(uri, In(data, dataLength)); });
}

// Uses Guarded, not GuardedLifecycle, so logout counts as a call of the wrapper: a handler raised
// while it runs cannot tear the wrapper down beneath it.
void ZEMLOGIN_CALL zemlogin_logout(zemlogin_wrapper* wrapper) {
  Guarded(wrapper, "zemlogin_logout", [](WrapperCore& core) { core.Logout(); });
}

}  // extern "C"

// Login and registration requests: check, convert, digest, call the SDK.
#include <exception>
#include <string>
#include <string_view>

#include "sdk/login_proxy.h"
#include "support/text_conversion.h"
#include "wrapper/host_args.h"
#include "wrapper/login_types.h"
#include "wrapper/password_digest.h"
#include "wrapper/wrapper_core.h"

namespace ZemLogin {
namespace {

// Runs a request whose standard exceptions end it quietly.
template <class Request>
void Quietly(Request&& request) {
  // Only exceptions derived from std::exception stop here; anything else travels on to the caller.
  // Requests that don't use this wrapper let both kinds through.
  try {
    request();
  } catch (const std::exception&) {
  }
}

// The bridge's own refusal of a registration password, before the SDK is asked.
constexpr std::int32_t kPasswordRefusedErrorCode = -3;
// Both texts go to OnRegisterFailed together with the code -3; Register picks one by the result of
// CheckPassword.
constexpr const char16_t* kPasswordNotCarried =
    u"[ZemLogin] password refused: the system's ANSI code page cannot carry every character of "
    u"it, so the account would get a different password";
constexpr const char16_t* kPasswordWithNul =
    u"[ZemLogin] password refused: it contains a NUL character, where the password sent would "
    u"end";

}  // namespace

// Neither text is tested with IsPresent, so the request goes out whenever an SDK object is bound.
// The password itself is never handed over, only its digest.
void WrapperCore::SendLoginRequest(const HostString& user, const HostString& pwd) {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return;
  const std::string ansiUser = HostToAnsi(user);
  const PasswordDigest digest = DigestPassword(pwd);
  sdk->SendLoginRequest(ansiUser.c_str(), digest.data(), UserPwdType);
}

// Differs from the shorter overload in the SDK operation used and in the two extra texts, which
// are converted but not checked.
void WrapperCore::SendLoginRequest(const HostString& user, const HostString& pwd,
                                   const HostString& userAction,
                                   const HostString& lgnExtParamJson) {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return;
  const std::string ansiUser = HostToAnsi(user);
  const std::string action = HostToAnsi(userAction);
  const std::string extParams = HostToAnsi(lgnExtParamJson);
  const PasswordDigest digest = DigestPassword(pwd);
  // The converted strings and the digest are locals, so these pointers hold only for the duration
  // of the call.
  sdk->SendLoginRequestEx(ansiUser.c_str(), digest.data(), action.c_str(), extParams.c_str(),
                          UserPwdType);
}

void WrapperCore::SendThirdLoginRequest(std::int32_t iThirdType, const HostString& accessCode,
                                        const HostString& zemCode) {
  ILoginProxy* const sdk = BoundSdk();
  // Only accessCode is required; a missing zemCode doesn't stop the request.
  if (!IsPresent(accessCode) || !sdk) return;
  std::string code;
  std::string zem;
  TranslateString(code, accessCode);
  TranslateString(zem, zemCode);  // stays empty when zemCode is not present
  const ThirdLoginOption option{{"", "", "", "", "0", ""}};
  // The SDK takes the code before the type, the reverse of this method's own order. `option` lives
  // on the stack and is lent for the call only.
  sdk->SendThirdLoginRequest(code.c_str(), iThirdType, &option, zem.c_str());
}

void WrapperCore::SendCreditLoginReq(std::uint64_t uid, const HostString& loginType) {
  ILoginProxy* const sdk = BoundSdk();
  // The early returns inside the lambda end only the lambda, which here is also the end of the
  // request. GetCred runs inside it too, so a standard exception from the lookup is swallowed like
  // one from the send.
  Quietly([&] {
    if (!sdk) return;
    if (!sdk->GetCred(uid)) return;  // only whether a credential exists matters
    // An absent or empty loginType falls back to UserPwdType; any other text is passed on
    // converted, with no check against known types.
    const std::string type = IsPresent(loginType) ? HostToAnsi(loginType) : UserPwdType;
    sdk->SendCreditLoginReq(uid, type.c_str());
  });
}

void WrapperCore::SendVQTicketLoginRequest(std::uint64_t uid, const HostString& token) {
  ILoginProxy* const sdk = BoundSdk();
  // All three conditions are tested before the conversion, so a refused call does no work and
  // gives the host no event.
  if (uid == 0 || !IsPresent(token) || !sdk) return;
  const std::string ticket = HostToAnsi(token);
  sdk->SendVQTicketLoginRequest(uid, 0, ticket.c_str(), VQLoginType);
}

void WrapperCore::SendMobileLoginReq(const HostString& mobile, const HostString& smsCode,
                                     const HostString& authCode) {
  ILoginProxy* const sdk = BoundSdk();
  Quietly([&] {
    // Only the mobile number is required. smsCode and authCode are converted without a check,
    // leaving it to the SDK to judge them.
    if (!IsPresent(mobile) || !sdk) return;
    const std::string number = HostToAnsi(mobile);
    const std::string sms = HostToAnsi(smsCode);
    const std::string auth = HostToAnsi(authCode);
    sdk->SendMobileLoginReq(number.c_str(), sms.c_str(), auth.c_str(), MobileLoginType);
  });
}

void WrapperCore::SendAnonymousRequest() {
  ILoginProxy* const sdk = BoundSdk();
  if (sdk) sdk->SendAnonymousRequest(AnonymouLoginType);
}

void WrapperCore::LoginByOnceToken(std::uint64_t uid, const HostString& otp,
                                   const HostString& srcAppId, const HostString& targetAppId) {
  ILoginProxy* const sdk = BoundSdk();
  // One missing text drops the whole request. uid is not tested and is passed as given, 0
  // included.
  if (!IsPresent(otp) || !IsPresent(srcAppId) || !IsPresent(targetAppId) || !sdk) return;
  const std::string token = HostToAnsi(otp);
  const std::string source = HostToAnsi(srcAppId);
  const std::string target = HostToAnsi(targetAppId);
  sdk->LoginByOnceToken(uid, token.c_str(), source.c_str(), target.c_str(), "");
}

void WrapperCore::LoginH5Data(const HostString& data) {
  ILoginProxy* const sdk = BoundSdk();
  if (!IsPresent(data) || !sdk) return;
  const std::string text = HostToAnsi(data);
  sdk->LoginH5Data(text.c_str(), QrLoginType);  // its result tells the host nothing
}

// The order matters: an unbound wrapper returns without an event, then the password is judged, and
// only an exact fit reaches the conversions and the SDK.
void WrapperCore::Register(const HostString& sMobile, const HostString& sSmsCode,
                           const HostString& sPassword) {
  ILoginProxy* const sdk = BoundSdk();
  Quietly([&] {
    if (!sdk) return;
    // A new account must not get a password that differs from what its owner
    // typed: the digest of "??????" would be the password of every six-letter
    // word of a script the code page lacks, and a NUL would cut it short.
    const PasswordFit fit = CheckPassword(sPassword);
    // Without a handler the refusal is silent, yet the request is still dropped. For example,
    // kHoldsNul with a handler installed gives kPasswordWithNul and -3, and sdk->Register is not
    // called.
    if (fit != PasswordFit::kExact) {
      if (const auto handler = OnRegisterFailed.Get()) {
        // The view takes its length from the literal's terminator, so the count leaves the NUL
        // out. The literals are static, so the pointer doesn't depend on this scope.
        const std::u16string_view description =
            fit == PasswordFit::kHoldsNul ? kPasswordWithNul : kPasswordNotCarried;
        handler(description.data(), description.size(), kPasswordRefusedErrorCode);
      }
      return;
    }
    const std::string mobile = HostToAnsi(sMobile);
    const std::string sms = HostToAnsi(sSmsCode);
    // Reached only after CheckPassword returned kExact, so the digest is that of the password as
    // typed.
    const PasswordDigest digest = DigestPassword(sPassword);
    sdk->Register(mobile.c_str(), sms.c_str(), digest.data(), "");
  });
}

// The number isn't tested for presence: with an SDK bound, an empty one is still sent on.
void WrapperCore::RegisterSendSMS(const HostString& sMobile) {
  ILoginProxy* const sdk = BoundSdk();
  Quietly([&] {
    if (!sdk) return;
    const std::string mobile = HostToAnsi(sMobile);
    sdk->RegisterSendSMS(mobile.c_str(), "");
  });
}

// Same path as RegisterSendSMS, but through a separate SDK operation, so the two must not be
// swapped.
void WrapperCore::SendMobileSMS(const HostString& sMobile) {
  ILoginProxy* const sdk = BoundSdk();
  Quietly([&] {
    if (!sdk) return;
    const std::string mobile = HostToAnsi(sMobile);
    sdk->SendMobileSMS(mobile.c_str(), "");
  });
}

// Runs outside Quietly, so an exception from the conversion or the SDK reaches the caller.
void WrapperCore::KickOff(std::uint64_t uri, const HostString& data) {
  ILoginProxy* const sdk = BoundSdk();
  if (!IsPresent(data) || !sdk) return;
  const std::string text = HostToAnsi(data);
  sdk->KickOff(uri, text.c_str());
}

// Ends the login only: the SDK object stays bound and later requests still reach it. Unbinding is
// Dispose's work.
void WrapperCore::Logout() {
  ILoginProxy* const sdk = BoundSdk();
  Quietly([&] {
    if (sdk) sdk->Logout();
  });
}

}  // namespace ZemLogin

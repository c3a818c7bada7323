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
  try {
    request();
  } catch (const std::exception&) {
  }
}

// The bridge's own refusal of a registration password, before the SDK is asked.
constexpr std::int32_t kPasswordRefusedErrorCode = -3;
constexpr const char16_t* kPasswordNotCarried =
    u"[ZemLogin] password refused: the system's ANSI code page cannot carry every character of "
    u"it, so the account would get a different password";
constexpr const char16_t* kPasswordWithNul =
    u"[ZemLogin] password refused: it contains a NUL character, where the password sent would "
    u"end";

}  // namespace

void WrapperCore::SendLoginRequest(const HostString& user, const HostString& pwd) {
  if (!m_zemLogin) return;
  const std::string ansiUser = HostToAnsi(user);
  const PasswordDigest digest = DigestPassword(pwd);
  m_zemLogin->SendLoginRequest(ansiUser.c_str(), digest.data(), UserPwdType);
}

void WrapperCore::SendLoginRequest(const HostString& user, const HostString& pwd,
                                   const HostString& userAction,
                                   const HostString& lgnExtParamJson) {
  if (!m_zemLogin) return;
  const std::string ansiUser = HostToAnsi(user);
  const std::string action = HostToAnsi(userAction);
  const std::string extParams = HostToAnsi(lgnExtParamJson);
  const PasswordDigest digest = DigestPassword(pwd);
  m_zemLogin->SendLoginRequestEx(ansiUser.c_str(), digest.data(), action.c_str(), extParams.c_str(),
                                 UserPwdType);
}

void WrapperCore::SendThirdLoginRequest(std::int32_t iThirdType, const HostString& accessCode,
                                        const HostString& zemCode) {
  if (!IsPresent(accessCode) || !m_zemLogin) return;
  std::string code;
  std::string zem;
  TranslateString(code, accessCode);
  TranslateString(zem, zemCode);  // stays empty when zemCode is not present
  const ThirdLoginOption option{{"", "", "", "", "0", ""}};
  m_zemLogin->SendThirdLoginRequest(code.c_str(), iThirdType, &option, zem.c_str());
}

void WrapperCore::SendCreditLoginReq(std::uint64_t uid, const HostString& loginType) {
  Quietly([&] {
    if (!m_zemLogin) return;
    if (!m_zemLogin->GetCred(uid)) return;  // only whether a credential exists matters
    const std::string type = IsPresent(loginType) ? HostToAnsi(loginType) : UserPwdType;
    m_zemLogin->SendCreditLoginReq(uid, type.c_str());
  });
}

void WrapperCore::SendVQTicketLoginRequest(std::uint64_t uid, const HostString& token) {
  if (uid == 0 || !IsPresent(token) || !m_zemLogin) return;
  const std::string ticket = HostToAnsi(token);
  m_zemLogin->SendVQTicketLoginRequest(uid, 0, ticket.c_str(), VQLoginType);
}

void WrapperCore::SendMobileLoginReq(const HostString& mobile, const HostString& smsCode,
                                     const HostString& authCode) {
  Quietly([&] {
    if (!IsPresent(mobile) || !m_zemLogin) return;
    const std::string number = HostToAnsi(mobile);
    const std::string sms = HostToAnsi(smsCode);
    const std::string auth = HostToAnsi(authCode);
    m_zemLogin->SendMobileLoginReq(number.c_str(), sms.c_str(), auth.c_str(), MobileLoginType);
  });
}

void WrapperCore::SendAnonymousRequest() {
  if (m_zemLogin) m_zemLogin->SendAnonymousRequest(AnonymouLoginType);
}

void WrapperCore::LoginByOnceToken(std::uint64_t uid, const HostString& otp,
                                   const HostString& srcAppId, const HostString& targetAppId) {
  if (!IsPresent(otp) || !IsPresent(srcAppId) || !IsPresent(targetAppId) || !m_zemLogin) return;
  const std::string token = HostToAnsi(otp);
  const std::string source = HostToAnsi(srcAppId);
  const std::string target = HostToAnsi(targetAppId);
  m_zemLogin->LoginByOnceToken(uid, token.c_str(), source.c_str(), target.c_str(), "");
}

void WrapperCore::LoginH5Data(const HostString& data) {
  if (!IsPresent(data) || !m_zemLogin) return;
  const std::string text = HostToAnsi(data);
  m_zemLogin->LoginH5Data(text.c_str(), QrLoginType);  // its result tells the host nothing
}

void WrapperCore::Register(const HostString& sMobile, const HostString& sSmsCode,
                           const HostString& sPassword) {
  Quietly([&] {
    if (!m_zemLogin) return;
    // A new account must not get a password that differs from what its owner
    // typed: the digest of "??????" would be the password of every six-letter
    // word of a script the code page lacks, and a NUL would cut it short.
    const PasswordFit fit = CheckPassword(sPassword);
    if (fit != PasswordFit::kExact) {
      if (const auto handler = OnRegisterFailed.Get()) {
        const std::u16string_view description =
            fit == PasswordFit::kHoldsNul ? kPasswordWithNul : kPasswordNotCarried;
        handler(description.data(), description.size(), kPasswordRefusedErrorCode);
      }
      return;
    }
    const std::string mobile = HostToAnsi(sMobile);
    const std::string sms = HostToAnsi(sSmsCode);
    const PasswordDigest digest = DigestPassword(sPassword);
    m_zemLogin->Register(mobile.c_str(), sms.c_str(), digest.data(), "");
  });
}

void WrapperCore::RegisterSendSMS(const HostString& sMobile) {
  Quietly([&] {
    if (!m_zemLogin) return;
    const std::string mobile = HostToAnsi(sMobile);
    m_zemLogin->RegisterSendSMS(mobile.c_str(), "");
  });
}

void WrapperCore::SendMobileSMS(const HostString& sMobile) {
  Quietly([&] {
    if (!m_zemLogin) return;
    const std::string mobile = HostToAnsi(sMobile);
    m_zemLogin->SendMobileSMS(mobile.c_str(), "");
  });
}

void WrapperCore::KickOff(std::uint64_t uri, const HostString& data) {
  if (!IsPresent(data) || !m_zemLogin) return;
  const std::string text = HostToAnsi(data);
  m_zemLogin->KickOff(uri, text.c_str());
}

void WrapperCore::Logout() {
  Quietly([&] {
    if (m_zemLogin) m_zemLogin->Logout();
  });
}

}  // namespace ZemLogin

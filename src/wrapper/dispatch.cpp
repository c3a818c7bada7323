// Notification dispatch: from the SDK's JSON text to the host's events.
#include <exception>
#include <string>

#include "support/text_conversion.h"
#include "wrapper/contained_failure.h"
#include "wrapper/wrapper_core.h"
#include "zemauth/auth_event_converter.h"

namespace ZemLogin {
namespace {

// The time-out's error code belongs to the bridge, not to the notification.
constexpr std::int32_t kTimeoutErrorCode = -2;
constexpr std::int32_t kJumpStrategy = 64;
constexpr std::int32_t kUrlDataType = 4;

HostString AsAnsi(const std::string& field) { return AnsiToHost(field); }
HostString AsUtf8(const std::string& field) { return AnsiToHost(UTF8_To_string(field)); }

std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

void WrapperCore::LoginSdkSendToApp(const char* data, std::uint32_t) {
  try {
    DispatchNotification(data ? data : "");
  } catch (const zemauth::ConversionError& error) {
    try {
      // Names where the payload went wrong, never what it held: payloads carry
      // credentials.
      OnSDKLogMsg.Raise(HostString(u"[ZemLogin] notification dropped: command " +
                                   Widen(std::to_string(error.command())) + u", member \"" +
                                   Widen(error.member()) + u"\" has a value of the wrong kind"));
    } catch (...) {
      ReportContainedFailure(*m_modules, "WrapperCore::LoginSdkSendToApp");
    }
  } catch (...) {
    ReportContainedFailure(*m_modules, "WrapperCore::LoginSdkSendToApp");
  }
}

void WrapperCore::DispatchNotification(const std::string& text) {
  const zemauth::AuthEventPtr record = zemauth::AuthEventConverter::toAuthEvent(text);
  if (!record) return;

  switch (record->opCmd()) {
    case zemauth::LoginEvent::kCode: {
      const auto& login = static_cast<const zemauth::LoginEvent&>(*record);
      switch (login.uiaction) {
        case zemauth::login_action::kSucceeded:
          if (OnLoginSuccess.HasSubscribers()) {
            OnLoginSuccess.Raise(
                AsAnsi(login.context), login.uiaction, AsAnsi(login.vqid),
                login.passport.empty() ? HostString(std::u16string()) : AsUtf8(login.passport),
                AsAnsi(login.uid));
          }
          break;
        case zemauth::login_action::kFailed:
          if (OnLoginFailed.HasSubscribers()) {
            OnLoginFailed.Raise(AsAnsi(login.context), AsUtf8(login.description), login.errcode);
          }
          break;
        case zemauth::login_action::kVerify:
          OneVerify(login);
          break;
        case zemauth::login_action::kJumpToPage:
          if (OnJumpUrl.HasSubscribers()) {
            OnJumpUrl.Raise(AsAnsi(login.context), AsUtf8(login.description));
          }
          break;
        default:
          break;  // the SDK handles the other actions itself
      }
      break;
    }
    case zemauth::SendSmsEvent::kCode: {
      const auto& sms = static_cast<const zemauth::SendSmsEvent&>(*record);
      if (sms.errcode != 0 && OnSendSmsFailed.HasSubscribers()) {
        OnSendSmsFailed.Raise(AsUtf8(sms.description), sms.errcode);
      }
      break;
    }
    case zemauth::AnonymousEvent::kCode: {
      const auto& anonymous = static_cast<const zemauth::AnonymousEvent&>(*record);
      if (OnAnonymousLoginFinish.HasSubscribers()) {
        OnAnonymousLoginFinish.Raise(AsAnsi(anonymous.uid));
      }
      break;
    }
    case zemauth::TimeoutEvent::kCode: {
      const auto& timeout = static_cast<const zemauth::TimeoutEvent&>(*record);
      if (OnLoginFailed.HasSubscribers()) {
        OnLoginFailed.Raise(AsAnsi(timeout.context), AsAnsi(timeout.description),
                            kTimeoutErrorCode);
      }
      break;
    }
    case zemauth::RegisterEvent::kCode: {
      const auto& registration = static_cast<const zemauth::RegisterEvent&>(*record);
      if (registration.errcode == 0) {
        if (OnRegisterSuccess.HasSubscribers()) OnRegisterSuccess.Raise(AsAnsi(registration.uid));
      } else if (OnRegisterFailed.HasSubscribers()) {
        OnRegisterFailed.Raise(AsUtf8(registration.description), registration.errcode);
      }
      break;
    }
    case zemauth::KickOffEvent::kCode: {
      const auto& kickOff = static_cast<const zemauth::KickOffEvent&>(*record);
      if (!kickOff.uid.empty() && OnKickOff.HasSubscribers()) {
        OnKickOff.Raise(AsUtf8(kickOff.uid), kickOff.type, AsUtf8(kickOff.text));
      }
      break;
    }
    default:
      break;  // built and read, but nothing the host hears of
  }
}

void WrapperCore::OneVerify(const zemauth::LoginEvent& lpEvent) {
  try {
    if (lpEvent.next_verify.empty()) return;
    // Only the first strategy counts, even when a later one is a web check.
    const zemauth::NextVerify& first = lpEvent.next_verify.front();
    if (first.strategy == kJumpStrategy && first.data_type == kUrlDataType &&
        OnJumpUrl.HasSubscribers()) {
      OnJumpUrl.Raise(AsAnsi(lpEvent.context), AsUtf8(first.data));
    }
  } catch (const std::exception&) {
  }
}

}  // namespace ZemLogin

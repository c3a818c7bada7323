// Notification dispatch: from the SDK's JSON text to the host's events.
#include <exception>
#include <string>
#include <utility>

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

// A field as the host's text, built once and handed to the handler as a view.
std::u16string AsAnsi(const std::string& field) { return std::move(*AnsiToHost(field)); }
std::u16string AsUtf8(const std::string& field) { return std::move(*Utf8ToHost(field)); }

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
      if (const auto handler = OnSDKLogMsg.Get()) {
        const std::u16string line = u"[ZemLogin] notification dropped: command " +
                                    Widen(std::to_string(error.command())) + u", member \"" +
                                    Widen(error.member()) + u"\" has a value of the wrong kind";
        handler(line.data(), line.size());
      }
    } catch (const std::exception&) {
      ReportContainedFailure(*m_modules, "WrapperCore::LoginSdkSendToApp");
    }
  } catch (const std::exception&) {
    // A standard exception ends the dispatch silently. A handler's failure and
    // any other kind go on: to the host that called this itself, or to the
    // sink, which contains them.
    ReportContainedFailure(*m_modules, "WrapperCore::LoginSdkSendToApp");
  }
}

void WrapperCore::DispatchNotification(std::string text) {
  // The record keeps the text: moved there, a text of megabytes is not copied again.
  const zemauth::AuthEventPtr record = zemauth::AuthEventConverter::toAuthEvent(std::move(text));
  if (!record) return;
  // Nothing below reads the text or its parsed root: freed before the fields
  // are converted, a text of megabytes is not held three times over at once.
  record->jsonText = std::string();
  record->parentJson = Json::Value();

  switch (record->opCmd()) {
    case zemauth::LoginEvent::kCode: {
      const auto& login = static_cast<const zemauth::LoginEvent&>(*record);
      switch (login.uiaction) {
        case zemauth::login_action::kSucceeded:
          if (const auto handler = OnLoginSuccess.Get()) {
            const std::u16string type = AsAnsi(login.context);
            const std::u16string vqid = AsAnsi(login.vqid);
            const std::u16string passport =
                login.passport.empty() ? std::u16string() : AsUtf8(login.passport);
            const std::u16string uid = AsAnsi(login.uid);
            handler(type.data(), type.size(), login.uiaction, vqid.data(), vqid.size(),
                    passport.data(), passport.size(), uid.data(), uid.size());
          }
          break;
        case zemauth::login_action::kFailed:
          if (const auto handler = OnLoginFailed.Get()) {
            const std::u16string type = AsAnsi(login.context);
            const std::u16string description = AsUtf8(login.description);
            handler(type.data(), type.size(), description.data(), description.size(),
                    login.errcode);
          }
          break;
        case zemauth::login_action::kVerify:
          OneVerify(login);
          break;
        case zemauth::login_action::kJumpToPage:
          if (const auto handler = OnJumpUrl.Get()) {
            const std::u16string type = AsAnsi(login.context);
            const std::u16string url = AsUtf8(login.description);
            handler(type.data(), type.size(), url.data(), url.size());
          }
          break;
        default:
          break;  // the SDK handles the other actions itself
      }
      break;
    }
    case zemauth::SendSmsEvent::kCode: {
      const auto& sms = static_cast<const zemauth::SendSmsEvent&>(*record);
      if (sms.errcode == 0) break;
      if (const auto handler = OnSendSmsFailed.Get()) {
        const std::u16string description = AsUtf8(sms.description);
        handler(description.data(), description.size(), sms.errcode);
      }
      break;
    }
    case zemauth::AnonymousEvent::kCode: {
      const auto& anonymous = static_cast<const zemauth::AnonymousEvent&>(*record);
      if (const auto handler = OnAnonymousLoginFinish.Get()) {
        const std::u16string uid = AsAnsi(anonymous.uid);
        handler(uid.data(), uid.size());
      }
      break;
    }
    case zemauth::TimeoutEvent::kCode: {
      const auto& timeout = static_cast<const zemauth::TimeoutEvent&>(*record);
      if (const auto handler = OnLoginFailed.Get()) {
        const std::u16string type = AsAnsi(timeout.context);
        const std::u16string description = AsAnsi(timeout.description);
        handler(type.data(), type.size(), description.data(), description.size(),
                kTimeoutErrorCode);
      }
      break;
    }
    case zemauth::RegisterEvent::kCode: {
      const auto& registration = static_cast<const zemauth::RegisterEvent&>(*record);
      if (registration.errcode == 0) {
        if (const auto handler = OnRegisterSuccess.Get()) {
          const std::u16string uid = AsAnsi(registration.uid);
          handler(uid.data(), uid.size());
        }
      } else if (const auto handler = OnRegisterFailed.Get()) {
        const std::u16string description = AsUtf8(registration.description);
        handler(description.data(), description.size(), registration.errcode);
      }
      break;
    }
    case zemauth::KickOffEvent::kCode: {
      const auto& kickOff = static_cast<const zemauth::KickOffEvent&>(*record);
      if (kickOff.uid.empty()) break;
      if (const auto handler = OnKickOff.Get()) {
        const std::u16string uid = AsUtf8(kickOff.uid);
        const std::u16string tip = AsUtf8(kickOff.text);
        handler(uid.data(), uid.size(), kickOff.type, tip.data(), tip.size());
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
    if (first.strategy != kJumpStrategy || first.data_type != kUrlDataType) return;
    if (const auto handler = OnJumpUrl.Get()) {
      const std::u16string type = AsAnsi(lpEvent.context);
      const std::u16string url = AsUtf8(first.data);
      handler(type.data(), type.size(), url.data(), url.size());
    }
  } catch (const std::exception&) {
  }
}

}  // namespace ZemLogin

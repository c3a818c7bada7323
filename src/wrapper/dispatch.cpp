// Notification dispatch: from the SDK's JSON text to the host's events.
#include <exception>
#include <string>
#include <utility>

#include "wrapper/contained_failure.h"
#include "wrapper/delivery_texts.h"
#include "wrapper/wrapper_core.h"
#include "zemauth/auth_event_converter.h"

namespace ZemLogin {
namespace {

// The time-out's error code belongs to the bridge, not to the notification.
constexpr std::int32_t kTimeoutErrorCode = -2;
// OneVerify compares these two with the first next_verify entry, and both must match before its
// data goes out as a URL.
constexpr std::int32_t kJumpStrategy = 64;
constexpr std::int32_t kUrlDataType = 4;

// Each char becomes one char16_t with no decoding, so the input has to be ASCII, as the digits
// from std::to_string are.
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

void WrapperCore::DispatchNotification(const char* text) {
  // Nothing below reads the text: parsed where the SDK holds it, a text of
  // megabytes is never copied.
  const zemauth::AuthEventPtr record = zemauth::AuthEventConverter::toAuthEventWithoutText(text);
  if (!record) return;
  // Nor the parsed root: freed before the fields are converted, a text of
  // megabytes is not held twice over at once.
  record->parentJson = Json::Value();

  DeliveryTexts texts;  // what the event below hands over
  switch (record->opCmd()) {
    case zemauth::LoginEvent::kCode: {
      const auto& login = static_cast<const zemauth::LoginEvent&>(*record);
      switch (login.uiaction) {
        case zemauth::login_action::kSucceeded:
          if (const auto handler = OnLoginSuccess.Get()) {
            const std::u16string_view type = texts.AsAnsi(login.context);
            const std::u16string_view vqid = texts.AsAnsi(login.vqid);
            // An empty passport is the empty text whichever way it is read.
            const std::u16string_view passport = texts.AsUtf8(login.passport);
            const std::u16string_view uid = texts.AsAnsi(login.uid);
            handler(type.data(), type.size(), login.uiaction, vqid.data(), vqid.size(),
                    passport.data(), passport.size(), uid.data(), uid.size());
          }
          break;
        case zemauth::login_action::kFailed:
          if (const auto handler = OnLoginFailed.Get()) {
            const std::u16string_view type = texts.AsAnsi(login.context);
            const std::u16string_view description = texts.AsUtf8(login.description);
            handler(type.data(), type.size(), description.data(), description.size(),
                    login.errcode);
          }
          break;
        case zemauth::login_action::kVerify:
          OneVerify(login);
          break;
        case zemauth::login_action::kJumpToPage:
          if (const auto handler = OnJumpUrl.Get()) {
            const std::u16string_view type = texts.AsAnsi(login.context);
            const std::u16string_view url = texts.AsUtf8(login.description);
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
        const std::u16string_view description = texts.AsUtf8(sms.description);
        handler(description.data(), description.size(), sms.errcode);
      }
      break;
    }
    case zemauth::AnonymousEvent::kCode: {
      const auto& anonymous = static_cast<const zemauth::AnonymousEvent&>(*record);
      if (const auto handler = OnAnonymousLoginFinish.Get()) {
        const std::u16string_view uid = texts.AsAnsi(anonymous.uid);
        handler(uid.data(), uid.size());
      }
      break;
    }
    case zemauth::TimeoutEvent::kCode: {
      const auto& timeout = static_cast<const zemauth::TimeoutEvent&>(*record);
      if (const auto handler = OnLoginFailed.Get()) {
        const std::u16string_view type = texts.AsAnsi(timeout.context);
        const std::u16string_view description = texts.AsAnsi(timeout.description);
        handler(type.data(), type.size(), description.data(), description.size(),
                kTimeoutErrorCode);
      }
      break;
    }
    case zemauth::RegisterEvent::kCode: {
      const auto& registration = static_cast<const zemauth::RegisterEvent&>(*record);
      if (registration.errcode == 0) {
        if (const auto handler = OnRegisterSuccess.Get()) {
          const std::u16string_view uid = texts.AsAnsi(registration.uid);
          handler(uid.data(), uid.size());
        }
      } else if (const auto handler = OnRegisterFailed.Get()) {
        const std::u16string_view description = texts.AsUtf8(registration.description);
        handler(description.data(), description.size(), registration.errcode);
      }
      break;
    }
    case zemauth::KickOffEvent::kCode: {
      const auto& kickOff = static_cast<const zemauth::KickOffEvent&>(*record);
      if (kickOff.uid.empty()) break;
      if (const auto handler = OnKickOff.Get()) {
        const std::u16string_view uid = texts.AsUtf8(kickOff.uid);
        const std::u16string_view tip = texts.AsUtf8(kickOff.text);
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
      DeliveryTexts texts;
      const std::u16string_view type = texts.AsAnsi(lpEvent.context);
      const std::u16string_view url = texts.AsUtf8(first.data);
      handler(type.data(), type.size(), url.data(), url.size());
    }
  } catch (const std::exception&) {
  }
}

}  // namespace ZemLogin

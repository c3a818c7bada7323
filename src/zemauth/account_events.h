// Records for outside-provider logins, VQ tickets and lists, and password changes (commands 10, 11, 17, 100, 101, 103, 104).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zemauth/auth_base_event.h"
#include "zemauth/command_table.h"

namespace zemauth {

// Each unmarshall below reads the record's payload from the envelope's root and
// ignores `text`. A missing payload leaves every field as constructed (these
// records never take the missing-payload error); a null payload reads as one
// without members; a member holding a value its rule rejects throws ConversionError.

class ThirdLoginAuthEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<ThirdLoginAuthEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<ThirdLoginAuthEvent>::payloadKey;

  std::string context;
  int32_t errCode = 0;  // read from "errCode"; an "errcode" member is not it
  std::string description;

  explicit ThirdLoginAuthEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit ThirdLoginAuthEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

class PackThirdSessionLoginIdEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<PackThirdSessionLoginIdEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<PackThirdSessionLoginIdEvent>::payloadKey;

  std::string context;
  int32_t errCode = 0;
  std::string description;
  int32_t uiaction = 0;
  std::string sessionId;
  std::string sessionToken;

  explicit PackThirdSessionLoginIdEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit PackThirdSessionLoginIdEvent(AuthBaseEvent&& envelope) noexcept
      : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

class Exchange3rdTokenEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<Exchange3rdTokenEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<Exchange3rdTokenEvent>::payloadKey;

  std::string context;
  int64_t uid = 0;  // read as an int32 number from text, so held at the int32 limits
  std::string accesstoken;
  int32_t token_validtime = 0;
  int32_t errcode = 0;
  std::string errmsg;
  std::string reserve;

  explicit Exchange3rdTokenEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit Exchange3rdTokenEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

class QuickGetVQTicketEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<QuickGetVQTicketEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<QuickGetVQTicketEvent>::payloadKey;

  std::string uid;
  std::string vqid;
  std::string nick;
  std::string ticket;
  std::string context;

  explicit QuickGetVQTicketEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit QuickGetVQTicketEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

// One account offered by a VQ list.
class VQUserInfo {
public:
  std::string imgpath;
  std::string vqid;
  std::string nick;
  std::string uid;
  std::string passport;
  std::string ver;
  int32_t handler = 0;
};

class QuickGetVQListEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<QuickGetVQListEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<QuickGetVQListEvent>::payloadKey;

  std::string context;
  std::vector<VQUserInfo> UerInfo;  // the member is spelled "UerInfo" on the wire

  explicit QuickGetVQListEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit QuickGetVQListEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

class CheckModPwdEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<CheckModPwdEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<CheckModPwdEvent>::payloadKey;

  int32_t uiaction = 0;
  int32_t errcode = 0;
  std::string description;
  std::string mobile_mask;
  std::string email_mask;
  std::string url;
  int32_t is_login_mobile = 0;
  std::string context;

  explicit CheckModPwdEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit CheckModPwdEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

class ModPwdEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<ModPwdEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<ModPwdEvent>::payloadKey;

  int32_t uiaction = 0;
  int32_t errcode = 0;
  std::string description;
  std::string mobile_mask;
  std::string email_mask;
  std::string uid;
  std::string vqid;
  std::string passport;
  std::string credit;
  std::string context;

  explicit ModPwdEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit ModPwdEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

}  // namespace zemauth

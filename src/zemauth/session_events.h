// Records for session notices: query, anonymous login, time-out, credential renewal, kick-off (commands 4, 5, 6, 7, 102).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "zemauth/auth_base_event.h"
#include "zemauth/command_table.h"

namespace zemauth {

// Each unmarshall below reads the record's payload from the envelope's root and
// ignores `text`; a null payload reads as one without members; a member holding
// a value its rule rejects throws ConversionError. What a missing payload gives
// is said per record.

// Missing payload: errcode 12 and errmsg "错误json" held as GBK bytes
// (B4 ED CE F3 6A 73 6F 6E), not the missing-payload description.
class QueryEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<QueryEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<QueryEvent>::payloadKey;

  int32_t errcode = 0;
  std::string errmsg;
  std::string token;
  std::string otp;
  std::string appid;
  std::string context;

  explicit QueryEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit QueryEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

// Missing payload: errcode 12 and the missing-payload description; uiaction stays 0.
class AnonymousEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<AnonymousEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<AnonymousEvent>::payloadKey;

  int32_t errcode = 0;
  std::string description;
  std::string uid;
  std::string vqid;
  std::string passport;
  int32_t uiaction = 0;
  std::string password;
  std::string context;

  explicit AnonymousEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit AnonymousEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

// Missing payload: every field as constructed.
class TimeoutEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<TimeoutEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<TimeoutEvent>::payloadKey;

  std::string context;
  std::string description;
  std::string detail;
  int32_t uiaction = 0;
  int32_t timeout_op_cmd = 0;  // the payload's own "op_cmd"; the record's op_cmd stays 6

  explicit TimeoutEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit TimeoutEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

// Missing payload: every field as constructed.
class CreditRenewEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<CreditRenewEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<CreditRenewEvent>::payloadKey;

  std::string uid;
  std::string vqid;
  std::string passport;
  std::string credit;

  explicit CreditRenewEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit CreditRenewEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

// Missing payload: every field as constructed.
class KickOffEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<KickOffEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<KickOffEvent>::payloadKey;

  std::string uid;
  int32_t type = 0;
  std::string richContext;
  std::string text;
  std::string title;

  explicit KickOffEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit KickOffEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& /*text*/);
};

}  // namespace zemauth

// Records for SMS codes, registration, picture codes and registration checks (commands 2, 3, 8, 9, 12).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zemauth/auth_base_event.h"
#include "zemauth/command_table.h"
#include "zemauth/next_verify.h"

namespace zemauth {

// Each unmarshall below reads the record's payload from the envelope's root and
// ignores `text`. A missing payload gives errcode 12 with the missing-payload
// description and uiaction 1; a null payload reads as one without members. A
// member holding a value its rule rejects throws ConversionError.

class SendSmsEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<SendSmsEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<SendSmsEvent>::payloadKey;

  int32_t errcode = 0;
  std::string description;
  std::vector<NextVerify> next_verify;  // "data_type" is not read here and stays 0
  int32_t uiaction = 0;
  std::string context;

  explicit SendSmsEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit SendSmsEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

class RefreshPicEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<RefreshPicEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<RefreshPicEvent>::payloadKey;

  int32_t errcode = 0;
  std::string description;
  std::string pic;
  int32_t uiaction = 0;
  std::string context;

  explicit RefreshPicEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit RefreshPicEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

class VerifySmsCodeEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<VerifySmsCodeEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<VerifySmsCodeEvent>::payloadKey;

  int32_t errcode = 0;
  std::string description;
  int32_t uiaction = 0;
  std::string context;

  explicit VerifySmsCodeEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit VerifySmsCodeEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

class RegisterEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<RegisterEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<RegisterEvent>::payloadKey;

  int32_t errcode = 0;
  std::string description;
  int32_t uiaction = 0;
  std::string uid;
  std::string vqid;
  std::string passport;
  std::string context;

  explicit RegisterEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit RegisterEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

class AuthCheckRegEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<AuthCheckRegEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<AuthCheckRegEvent>::payloadKey;

  int32_t errcode = 0;
  std::string description;
  int32_t uiaction = 0;
  std::string context;

  explicit AuthCheckRegEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit AuthCheckRegEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  void unmarshall(const std::string& text);
};

}  // namespace zemauth

// Records for SMS codes, registration, picture codes and registration checks (commands 2, 3, 8, 9,
// 12).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zemauth/next_verify.h"
#include "zemauth/record.h"

namespace zemauth {

// A missing payload gives all five errcode 12 with the missing-payload
// description and uiaction 1 (MissingPayload::Failed).

#define ZEMAUTH_SEND_SMS_EVENT_FIELDS(X)                                                \
  X(std::int32_t, errcode, "errcode", NumberFromText)                                   \
  X(std::string, description, "description", Text)                                      \
  X(std::vector<NextVerify>, next_verify, "next_verify", NextVerifyListWithoutDataType) \
  X(std::int32_t, uiaction, "uiaction", NumberFromText)                                 \
  X(std::string, context, "context", Text)

// The list rule is given by its alias because a macro argument ends at a bare comma:
// ListOf<NextVerify, AllButDataType> written in the table would split into two arguments. The
// alias must live in zemauth::rules, since the visiting macro puts that namespace in front of the
// rule name.
class SendSmsEvent : public Record<SendSmsEvent> {
 public:
  // Failed writes errcode, description and uiaction, so the table must keep all three; removing
  // one stops Record::unmarshall from compiling unless a base class supplies it. next_verify and
  // context end up empty.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Failed;
  using Record::Record;
  ZEMAUTH_FIELDS(SendSmsEvent, ZEMAUTH_SEND_SMS_EVENT_FIELDS)
};

// pic uses the Text rule, so a missing or null member gives an empty string, while a number, array
// or object is rejected.
#define ZEMAUTH_REFRESH_PIC_EVENT_FIELDS(X)             \
  X(std::int32_t, errcode, "errcode", NumberFromText)   \
  X(std::string, description, "description", Text)      \
  X(std::string, pic, "pic", Text)                      \
  X(std::int32_t, uiaction, "uiaction", NumberFromText) \
  X(std::string, context, "context", Text)

class RefreshPicEvent : public Record<RefreshPicEvent> {
 public:
  // pic is reset along with the other fields before the failure values are written.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Failed;
  using Record::Record;
  ZEMAUTH_FIELDS(RefreshPicEvent, ZEMAUTH_REFRESH_PIC_EVENT_FIELDS)
};

#define ZEMAUTH_VERIFY_SMS_CODE_EVENT_FIELDS(X)         \
  X(std::int32_t, errcode, "errcode", NumberFromText)   \
  X(std::string, description, "description", Text)      \
  X(std::int32_t, uiaction, "uiaction", NumberFromText) \
  X(std::string, context, "context", Text)

// Has the same fields as AuthCheckRegEvent but stays a separate type, because CommandOf is looked
// up by class and gives each its own code and payload key.
class VerifySmsCodeEvent : public Record<VerifySmsCodeEvent> {
 public:
  static constexpr MissingPayload kMissingPayload = MissingPayload::Failed;
  using Record::Record;
  ZEMAUTH_FIELDS(VerifySmsCodeEvent, ZEMAUTH_VERIFY_SMS_CODE_EVENT_FIELDS)
};

// A new field needs only a line here: declaration, reading and reset all come from the table. Its
// position decides when it is read, and so which fields are already set if a later member is
// rejected.
#define ZEMAUTH_REGISTER_EVENT_FIELDS(X)                \
  X(std::int32_t, errcode, "errcode", NumberFromText)   \
  X(std::string, description, "description", Text)      \
  X(std::int32_t, uiaction, "uiaction", NumberFromText) \
  X(std::string, uid, "uid", Text)                      \
  X(std::string, vqid, "vqid", Text)                    \
  X(std::string, passport, "passport", Text)            \
  X(std::string, context, "context", Text)

class RegisterEvent : public Record<RegisterEvent> {
 public:
  // uid, vqid and passport are empty after a missing payload, because Record::unmarshall resets
  // all fields before it writes the failure values.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Failed;
  using Record::Record;
  ZEMAUTH_FIELDS(RegisterEvent, ZEMAUTH_REGISTER_EVENT_FIELDS)
};

#define ZEMAUTH_AUTH_CHECK_REG_EVENT_FIELDS(X)          \
  X(std::int32_t, errcode, "errcode", NumberFromText)   \
  X(std::string, description, "description", Text)      \
  X(std::int32_t, uiaction, "uiaction", NumberFromText) \
  X(std::string, context, "context", Text)

class AuthCheckRegEvent : public Record<AuthCheckRegEvent> {
 public:
  // A payload that is present but empty does not count as missing: it gives errcode 0 and uiaction
  // 0, not 12 and 1.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Failed;
  using Record::Record;
  ZEMAUTH_FIELDS(AuthCheckRegEvent, ZEMAUTH_AUTH_CHECK_REG_EVENT_FIELDS)
};

}  // namespace zemauth

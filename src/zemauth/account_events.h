// Records for outside-provider logins, VQ tickets and lists, and password changes (commands 10, 11,
// 17, 100, 101, 103, 104).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zemauth/record.h"

namespace zemauth {

// A missing payload leaves every field of these records as constructed
// (MissingPayload::Unchanged): they never take the missing-payload error.

#define ZEMAUTH_THIRD_LOGIN_AUTH_EVENT_FIELDS(X)                                          \
  X(std::string, context, "context", Text)                                                \
  X(std::int32_t, errCode, "errCode", NumberFromText) /* an "errcode" member is not it */ \
  X(std::string, description, "description", Text)

// Selected by command 103. The converter asserts at compile time that each kind in the command
// table derives from its own Record and is not polymorphic, so adding a virtual function here
// breaks the build.
class ThirdLoginAuthEvent : public Record<ThirdLoginAuthEvent> {
 public:
  // Has to agree with the early return in unmarshall, which is written out by hand: a payload key
  // that is absent or holds an array leaves all three fields alone.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  // Each row of the list gives a field's type, name, JSON key and reading rule. The unmarshall in
  // account_events.cpp repeats the names and keys, so a row added or renamed here needs the same
  // change there.
  ZEMAUTH_FIELDS(ThirdLoginAuthEvent, ZEMAUTH_THIRD_LOGIN_AUTH_EVENT_FIELDS)
};

// NumberFromText rows expect the digits inside a JSON string: "uiaction": "2" reads as 2, but
// "uiaction": 2 is rejected with a ConversionError.
#define ZEMAUTH_PACK_THIRD_SESSION_LOGIN_ID_EVENT_FIELDS(X) \
  X(std::string, context, "context", Text)                  \
  X(std::int32_t, errCode, "errCode", NumberFromText)       \
  X(std::string, description, "description", Text)          \
  X(std::int32_t, uiaction, "uiaction", NumberFromText)     \
  X(std::string, sessionId, "sessionId", Text)              \
  X(std::string, sessionToken, "sessionToken", Text)

// Construction from an envelope stamps op_cmd and kind() with 104, and
// as<PackThirdSessionLoginIdEvent> compares kind() with that code before it casts.
class PackThirdSessionLoginIdEvent : public Record<PackThirdSessionLoginIdEvent> {
 public:
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  ZEMAUTH_FIELDS(PackThirdSessionLoginIdEvent, ZEMAUTH_PACK_THIRD_SESSION_LOGIN_ID_EVENT_FIELDS)
};

// The key is errcode in lower case here, unlike errCode in the two records above. Number reading
// stops at the first character that is no digit, so a token_validtime of "7200s" gives 7200.
#define ZEMAUTH_EXCHANGE_3RD_TOKEN_EVENT_FIELDS(X)                          \
  X(std::string, context, "context", Text)                                  \
  X(std::int64_t, uid, "uid",                                               \
    NumberFromText) /* an int32 number from text, so at the int32 limits */ \
  X(std::string, accesstoken, "accesstoken", Text)                          \
  X(std::int32_t, token_validtime, "token_validtime", NumberFromText)       \
  X(std::int32_t, errcode, "errcode", NumberFromText)                       \
  X(std::string, errmsg, "errmsg", Text)                                    \
  X(std::string, reserve, "reserve", Text)

// With no virtual destructor, a record held as AuthBaseEvent must be destroyed through
// AuthEventPtr, whose deleter casts back to this type when kind() is 17.
class Exchange3rdTokenEvent : public Record<Exchange3rdTokenEvent> {
 public:
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  ZEMAUTH_FIELDS(Exchange3rdTokenEvent, ZEMAUTH_EXCHANGE_3RD_TOKEN_EVENT_FIELDS)
};

#define ZEMAUTH_QUICK_GET_VQ_TICKET_EVENT_FIELDS(X) \
  X(std::string, uid, "uid", Text)                  \
  X(std::string, vqid, "vqid", Text)                \
  X(std::string, nick, "nick", Text)                \
  X(std::string, ticket, "ticket", Text)            \
  X(std::string, context, "context", Text)

class QuickGetVQTicketEvent : public Record<QuickGetVQTicketEvent> {
 public:
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  ZEMAUTH_FIELDS(QuickGetVQTicketEvent, ZEMAUTH_QUICK_GET_VQ_TICKET_EVENT_FIELDS)
};

// One account offered by a VQ list.
#define ZEMAUTH_VQ_USER_INFO_FIELDS(X)       \
  X(std::string, imgpath, "imgpath", Text)   \
  X(std::string, vqid, "vqid", Text)         \
  X(std::string, nick, "nick", Text)         \
  X(std::string, uid, "uid", Text)           \
  X(std::string, passport, "passport", Text) \
  X(std::string, ver, "ver", Text)           \
  X(std::int32_t, handler, "handler", NumberFromText)

// Not a Record: it has no command code or payload of its own and is held by value in
// QuickGetVQListEvent::UerInfo, so copying the list copies its elements.
class VQUserInfo {
 public:
  ZEMAUTH_FIELDS(VQUserInfo, ZEMAUTH_VQ_USER_INFO_FIELDS)
};

namespace rules {
using VQUserList = ListOf<VQUserInfo>;
}  // namespace rules

#define ZEMAUTH_QUICK_GET_VQ_LIST_EVENT_FIELDS(X) \
  X(std::string, context, "context", Text)        \
  X(std::vector<VQUserInfo>, UerInfo, "UerInfo", VQUserList) /* spelled so on the wire */

class QuickGetVQListEvent : public Record<QuickGetVQListEvent> {
 public:
  // Covers a missing payload alone. "get_vq_list": null counts as present, so context is then read
  // and becomes empty.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  ZEMAUTH_FIELDS(QuickGetVQListEvent, ZEMAUTH_QUICK_GET_VQ_LIST_EVENT_FIELDS)
};

#define ZEMAUTH_CHECK_MOD_PWD_EVENT_FIELDS(X)                         \
  X(std::int32_t, uiaction, "uiaction", NumberFromText)               \
  X(std::int32_t, errcode, "errcode", NumberFromText)                 \
  X(std::string, description, "description", Text)                    \
  X(std::string, mobile_mask, "mobile_mask", Text)                    \
  X(std::string, email_mask, "email_mask", Text)                      \
  X(std::string, url, "url", Text)                                    \
  X(std::int32_t, is_login_mobile, "is_login_mobile", NumberFromText) \
  X(std::string, context, "context", Text)

// Command 10 brings url and is_login_mobile but no account identifiers; ModPwdEvent, command 11,
// brings uid, vqid, passport and credit instead.
class CheckModPwdEvent : public Record<CheckModPwdEvent> {
 public:
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  ZEMAUTH_FIELDS(CheckModPwdEvent, ZEMAUTH_CHECK_MOD_PWD_EVENT_FIELDS)
};

// Missing, null or empty text gives 0 for uiaction and errcode alike, so a 0 does not prove that
// the payload named the member.
#define ZEMAUTH_MOD_PWD_EVENT_FIELDS(X)                 \
  X(std::int32_t, uiaction, "uiaction", NumberFromText) \
  X(std::int32_t, errcode, "errcode", NumberFromText)   \
  X(std::string, description, "description", Text)      \
  X(std::string, mobile_mask, "mobile_mask", Text)      \
  X(std::string, email_mask, "email_mask", Text)        \
  X(std::string, uid, "uid", Text)                      \
  X(std::string, vqid, "vqid", Text)                    \
  X(std::string, passport, "passport", Text)            \
  X(std::string, credit, "credit", Text)                \
  X(std::string, context, "context", Text)

class ModPwdEvent : public Record<ModPwdEvent> {
 public:
  // LoginEvent sets errcode 12 and uiaction 1 when its payload is missing; this record's fields
  // give no such sign.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  ZEMAUTH_FIELDS(ModPwdEvent, ZEMAUTH_MOD_PWD_EVENT_FIELDS)
};

}  // namespace zemauth

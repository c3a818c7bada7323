// Records for session notices: query, anonymous login, time-out, credential renewal, kick-off
// (commands 4, 5, 6, 7, 102).
#pragma once

#include <cstdint>
#include <string>

#include "zemauth/record.h"

namespace zemauth {

// Declares five notice records, each as a field table plus a class built on Record. ZEMAUTH_FIELDS
// expands the table twice: once into data members that start at zero or empty, and once into
// forEachField, which Record::unmarshall uses to read or reset them. Table order is therefore both
// declaration order and reading order, and the first rejected member ends the reading. The command
// code and payload key come from CommandOf for the class, so each record needs an entry there.
#define ZEMAUTH_QUERY_EVENT_FIELDS(X)                 \
  X(std::int32_t, errcode, "errcode", NumberFromText) \
  X(std::string, errmsg, "errmsg", Text)              \
  X(std::string, token, "token", Text)                \
  X(std::string, otp, "otp", Text)                    \
  X(std::string, appid, "appid", Text)                \
  X(std::string, context, "context", Text)

// Missing payload: errcode 12 and errmsg "错误json" held as GBK bytes
// (B4 ED CE F3 6A 73 6F 6E), not the missing-payload description.
class QueryEvent : public Record<QueryEvent> {
 public:
  // Record::setMissingPayload picks its branch from this at compile time. This choice writes
  // errcode and errmsg, which the table declares; Error and Failed would write description, which
  // it does not.
  static constexpr MissingPayload kMissingPayload = MissingPayload::ErrorWithGbkMessage;
  using Record::Record;
  ZEMAUTH_FIELDS(QueryEvent, ZEMAUTH_QUERY_EVENT_FIELDS)
};

// errcode and uiaction use NumberFromText, so "1" is accepted and the JSON number 1 is rejected; a
// missing member gives 0.
#define ZEMAUTH_ANONYMOUS_EVENT_FIELDS(X)               \
  X(std::int32_t, errcode, "errcode", NumberFromText)   \
  X(std::string, description, "description", Text)      \
  X(std::string, uid, "uid", Text)                      \
  X(std::string, vqid, "vqid", Text)                    \
  X(std::string, passport, "passport", Text)            \
  X(std::int32_t, uiaction, "uiaction", NumberFromText) \
  X(std::string, password, "password", Text)            \
  X(std::string, context, "context", Text)

// Missing payload: errcode 12 and the missing-payload description; uiaction stays 0.
class AnonymousEvent : public Record<AnonymousEvent> {
 public:
  // Error rather than Failed: both write errcode and description, but Failed would also set
  // uiaction to 1.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Error;
  using Record::Record;
  ZEMAUTH_FIELDS(AnonymousEvent, ZEMAUTH_ANONYMOUS_EVENT_FIELDS)
};

#define ZEMAUTH_TIMEOUT_EVENT_FIELDS(X)                                                        \
  X(std::string, context, "context", Text)                                                     \
  X(std::string, description, "description", Text)                                             \
  X(std::string, detail, "detail", Text)                                                       \
  X(std::int32_t, uiaction, "uiaction", NumberFromText)                                        \
  X(std::int32_t, timeout_op_cmd, "op_cmd", NumberFromText) /* the payload's own "op_cmd"; the \
                                                          record's op_cmd stays 6 */

class TimeoutEvent : public Record<TimeoutEvent> {
 public:
  // Unchanged still resets every field first, so a record read before does not keep old values.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  ZEMAUTH_FIELDS(TimeoutEvent, ZEMAUTH_TIMEOUT_EVENT_FIELDS)
};

#define ZEMAUTH_CREDIT_RENEW_EVENT_FIELDS(X) \
  X(std::string, uid, "uid", Text)           \
  X(std::string, vqid, "vqid", Text)         \
  X(std::string, passport, "passport", Text) \
  X(std::string, credit, "credit", Text)

// There is no errcode field here, so a missing payload and an empty one both leave four empty
// strings; the fields alone cannot tell them apart.
class CreditRenewEvent : public Record<CreditRenewEvent> {
 public:
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  ZEMAUTH_FIELDS(CreditRenewEvent, ZEMAUTH_CREDIT_RENEW_EVENT_FIELDS)
};

// type follows uid in the table, so a rejected type throws after uid has been replaced and before
// richContext, text and title are read.
#define ZEMAUTH_KICK_OFF_EVENT_FIELDS(X)           \
  X(std::string, uid, "uid", Text)                 \
  X(std::int32_t, type, "type", NumberFromText)    \
  X(std::string, richContext, "richContext", Text) \
  X(std::string, text, "text", Text)               \
  X(std::string, title, "title", Text)

class KickOffEvent : public Record<KickOffEvent> {
 public:
  // After the reset nothing more is written, so a missing payload shows as type 0 and empty
  // strings.
  static constexpr MissingPayload kMissingPayload = MissingPayload::Unchanged;
  using Record::Record;
  ZEMAUTH_FIELDS(KickOffEvent, ZEMAUTH_KICK_OFF_EVENT_FIELDS)
};

}  // namespace zemauth

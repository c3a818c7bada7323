// Reading SMS, registration, picture-code and registration-check results.
#include "zemauth/sms_events.h"

#include "zemauth/auth_error.h"
#include "zemauth/member_reading.h"

namespace zemauth {
namespace {

// The values all five records take when their payload is missing.
template <class Record>
void setMissingPayload(Record& record) {
  // Any type passed here must have errcode, description, uiaction and context. Fields that only
  // some records have, such as next_verify or pic, are left to the caller.
  const AuthError missing = AuthError::Json_Error();
  record.errcode = missing.code();
  record.description = missing.description();
  // The same value as login_action::kFailed, which MissingPayload::Failed stands for.
  record.uiaction = 1;
  record.context.clear();
}

}  // namespace

using namespace reading;

// Reads errcode and description before the list and uiaction and context after it, so a rejected
// list element leaves the first two new and the last two old.
void SendSmsEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    setMissingPayload(*this);
    // The shared missing-payload values do not cover the list, so without this a reused record
    // would still offer the strategies of an earlier result.
    next_verify.clear();
    return;
  }
  errcode = numberFromTextOf(*payload, "errcode");
  description = textOf(*payload, "description");
  // The assignment happens only once the whole list has been read; if an element is rejected,
  // next_verify keeps its old contents and the error names the member with "next_verify" in front.
  // Ignored leaves data_type at 0 in each entry.
  next_verify = readNextVerifyList(*payload, DataTypeMember::Ignored);
  uiaction = numberFromTextOf(*payload, "uiaction");
  context = textOf(*payload, "context");
}

void RefreshPicEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    setMissingPayload(*this);
    // Drops the picture of an earlier read, which the shared values do not touch.
    pic.clear();
    return;
  }
  errcode = numberFromTextOf(*payload, "errcode");
  description = textOf(*payload, "description");
  // Kept as the text received; no decoding is done here.
  pic = textOf(*payload, "pic");
  uiaction = numberFromTextOf(*payload, "uiaction");
  context = textOf(*payload, "context");
}

void VerifySmsCodeEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    setMissingPayload(*this);
    return;
  }
  errcode = numberFromTextOf(*payload, "errcode");
  description = textOf(*payload, "description");
  uiaction = numberFromTextOf(*payload, "uiaction");
  context = textOf(*payload, "context");
}

// The result code and uiaction are read before the account fields, so a number in "uid" throws
// with errcode, description and uiaction already replaced.
void RegisterEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    setMissingPayload(*this);  // uid, vqid and passport stay as constructed
    return;
  }
  errcode = numberFromTextOf(*payload, "errcode");
  description = textOf(*payload, "description");
  uiaction = numberFromTextOf(*payload, "uiaction");
  uid = textOf(*payload, "uid");
  vqid = textOf(*payload, "vqid");
  passport = textOf(*payload, "passport");
  context = textOf(*payload, "context");
}

// Reads the same four members as VerifySmsCodeEvent, but from the payload under this record's own
// kPayloadKey.
void AuthCheckRegEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    setMissingPayload(*this);
    return;
  }
  errcode = numberFromTextOf(*payload, "errcode");
  description = textOf(*payload, "description");
  uiaction = numberFromTextOf(*payload, "uiaction");
  context = textOf(*payload, "context");
}

}  // namespace zemauth

// Reading query, anonymous-login, time-out, credential-renewal and kick-off notices.
#include "zemauth/session_events.h"

#include "zemauth/auth_error.h"
#include "zemauth/member_reading.h"

namespace zemauth {

using namespace reading;

// Each method here looks up its payload in parentJson, the root the record already holds, and
// copies the members into fields one by one; the text argument is not read. Without a payload it
// sets fallback values and returns before the pointer is used. A null payload is not a missing
// one: its members then read as "" or 0. A ConversionError passes through to the caller, and
// fields assigned before the throw keep their new values.
void QueryEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    errcode = AuthError::Json_Error().code();
    // "错误json" in the GBK code page (B4 ED CE F3 "json"), deliberately not the
    // UTF-8 missing-payload description: this text has always been GBK.
    errmsg = "\xB4\xED\xCE\xF3json";
    return;
  }
  // The code has to arrive as text: "12" gives 12 and "12x" also gives 12, but the JSON number 12
  // throws ConversionError before any field has changed.
  errcode = numberFromTextOf(*payload, "errcode");
  errmsg = textOf(*payload, "errmsg");
  token = textOf(*payload, "token");
  otp = textOf(*payload, "otp");
  appid = textOf(*payload, "appid");
  context = textOf(*payload, "context");
}

void AnonymousEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    const AuthError missing = AuthError::Json_Error();
    errcode = missing.code();
    description = missing.description();
    // uiaction and password are not assigned in this branch, so they keep what the record held
    // before the call.
    uid.clear();
    vqid.clear();
    passport.clear();
    context.clear();
    return;
  }
  errcode = numberFromTextOf(*payload, "errcode");
  description = textOf(*payload, "description");
  uid = textOf(*payload, "uid");
  vqid = textOf(*payload, "vqid");
  passport = textOf(*payload, "passport");
  uiaction = numberFromTextOf(*payload, "uiaction");
  password = textOf(*payload, "password");
  context = textOf(*payload, "context");
}

void TimeoutEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    context.clear();
    description.clear();
    detail.clear();
    uiaction = 0;
    timeout_op_cmd = 0;
    return;
  }
  context = textOf(*payload, "context");
  description = textOf(*payload, "description");
  detail = textOf(*payload, "detail");
  uiaction = numberFromTextOf(*payload, "uiaction");
  timeout_op_cmd = numberFromTextOf(*payload, "op_cmd");
}

void CreditRenewEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    uid.clear();
    vqid.clear();
    passport.clear();
    credit.clear();
    return;
  }
  uid = textOf(*payload, "uid");
  vqid = textOf(*payload, "vqid");
  passport = textOf(*payload, "passport");
  credit = textOf(*payload, "credit");
}

void KickOffEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    // Only type is reset here; the four strings keep their earlier contents.
    type = 0;
    return;
  }
  uid = textOf(*payload, "uid");
  type = numberFromTextOf(*payload, "type");
  richContext = textOf(*payload, "richContext");
  // This assigns the member text. It works because the parameter is left unnamed; a parameter
  // called text would hide the member, and being const it could not be assigned.
  text = textOf(*payload, "text");
  title = textOf(*payload, "title");
}

}  // namespace zemauth

// Reading outside-provider, VQ ticket and list, and password-change results.
#include "zemauth/account_events.h"

#include "zemauth/member_reading.h"

namespace zemauth {

using namespace reading;

// A missing payload is no error for these records: they keep their initial values.

void ThirdLoginAuthEvent::unmarshall(const std::string& /*text*/) {
  // parentJson is the root the envelope parsed and handed over at construction, so the text
  // argument goes unused. An array, text or number under the payload key counts as missing; a JSON
  // null does not, and sets the fields to empty text and 0.
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) return;
  context = textOf(*payload, "context");
  // The key is matched exactly, with a capital C. The text "12" gives 12 and "abc" gives 0, while
  // the JSON number 12 throws ConversionError.
  errCode = numberFromTextOf(*payload, "errCode");
  description = textOf(*payload, "description");
}

void PackThirdSessionLoginIdEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) return;
  context = textOf(*payload, "context");
  errCode = numberFromTextOf(*payload, "errCode");
  description = textOf(*payload, "description");
  uiaction = numberFromTextOf(*payload, "uiaction");
  sessionId = textOf(*payload, "sessionId");
  sessionToken = textOf(*payload, "sessionToken");
}

void Exchange3rdTokenEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) return;
  context = textOf(*payload, "context");
  // The reader returns an int32 that is widened afterwards: "3000000000" is past the maximum and
  // comes back as 2147483647.
  uid = numberFromTextOf(*payload, "uid");
  accesstoken = textOf(*payload, "accesstoken");
  token_validtime = numberFromTextOf(*payload, "token_validtime");
  errcode = numberFromTextOf(*payload, "errcode");
  errmsg = textOf(*payload, "errmsg");
  reserve = textOf(*payload, "reserve");
}

void QuickGetVQTicketEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) return;
  // Kept as text, so an id longer than an int32 keeps all its digits, unlike the uid of
  // Exchange3rdTokenEvent.
  uid = textOf(*payload, "uid");
  vqid = textOf(*payload, "vqid");
  nick = textOf(*payload, "nick");
  ticket = textOf(*payload, "ticket");
  context = textOf(*payload, "context");
}

void QuickGetVQListEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) return;
  context = textOf(*payload, "context");
  // A member the element lacks becomes empty text, or 0 for handler. A text member holding a
  // number throws out of the lambda.
  UerInfo = readList<VQUserInfo>(*payload, "UerInfo", [](const Json::Value& element) {
    VQUserInfo info;
    info.imgpath = textOf(element, "imgpath");
    info.vqid = textOf(element, "vqid");
    info.nick = textOf(element, "nick");
    info.uid = textOf(element, "uid");
    info.passport = textOf(element, "passport");
    info.ver = textOf(element, "ver");
    info.handler = numberFromTextOf(element, "handler");
    return info;
  });
}

void CheckModPwdEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) return;
  // Fields are assigned one by one, so a rejected member leaves the earlier ones already
  // overwritten. The converter destroys such a record; code that calls unmarshall itself must not
  // rely on it after a throw.
  uiaction = numberFromTextOf(*payload, "uiaction");
  errcode = numberFromTextOf(*payload, "errcode");
  description = textOf(*payload, "description");
  mobile_mask = textOf(*payload, "mobile_mask");
  email_mask = textOf(*payload, "email_mask");
  url = textOf(*payload, "url");
  // JSON true becomes the text "true", which has no leading digits and reads as 0; the text "1"
  // reads as 1.
  is_login_mobile = numberFromTextOf(*payload, "is_login_mobile");
  context = textOf(*payload, "context");
}

void ModPwdEvent::unmarshall(const std::string& /*text*/) {
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) return;
  // Once a payload is present, a key it lacks resets its field to empty text or 0 instead of
  // keeping an earlier value.
  uiaction = numberFromTextOf(*payload, "uiaction");
  errcode = numberFromTextOf(*payload, "errcode");
  description = textOf(*payload, "description");
  mobile_mask = textOf(*payload, "mobile_mask");
  email_mask = textOf(*payload, "email_mask");
  uid = textOf(*payload, "uid");
  vqid = textOf(*payload, "vqid");
  passport = textOf(*payload, "passport");
  credit = textOf(*payload, "credit");
  context = textOf(*payload, "context");
}

}  // namespace zemauth

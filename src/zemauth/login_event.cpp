// Reading a login result.
#include "zemauth/login_event.h"

#include "zemauth/auth_error.h"
#include "zemauth/member_reading.h"

namespace zemauth {
namespace {

// Writes into the caller's info in place; a rejected value throws and leaves the fields after it
// unread.
void readThirdPartyInfo(const Json::Value& third, ThirdPartyInfo& info) {
  using reading::textOf;
  // Several keys start with a digit, which a C++ name cannot, hence the third_ names.
  info.third_uid = textOf(third, "3rd_uid");
  info.third_nickname = textOf(third, "3rd_nickname");
  info.third_img = textOf(third, "3rd_img");
  info.third_gen = textOf(third, "3rd_gen");
  info.third_unionid = textOf(third, "3rd_unionid");
  info.openid_vquid = textOf(third, "openid_vquid");
  info.reserve1 = textOf(third, "reserve1");
  info.reserve2 = textOf(third, "reserve2");
  info.reserve3 = textOf(third, "reserve3");
}

}  // namespace

void LoginEvent::unmarshall(const std::string& /*text*/) {
  using namespace reading;
  const Json::Value* payload = payloadMember(parentJson, kPayloadKey);
  if (payload == nullptr) {
    // A copy of the shared error, so code 12 and its text tell the caller that no payload came.
    const AuthError missing = AuthError::Json_Error();
    errcode = missing.code();
    description = missing.description();
    // This is login_action::kFailed; a 0 here would read as kSucceeded.
    uiaction = 1;
    // The texts are emptied in case the record was read before; new_user, next_verify and
    // thirdPartyInfo keep what they hold.
    uid.clear();
    vqid.clear();
    passport.clear();
    mobile_mask.clear();
    email_mask.clear();
    credit.clear();
    context.clear();
    url.clear();
    userId.clear();
    return;
  }
  const Json::Value& res = *payload;
  // A missing or null errcode reads as 0, and so does uiaction, where 0 is kSucceeded.
  errcode = numberFromTextOf(res, "errcode");
  description = textOf(res, "description");
  uiaction = numberFromTextOf(res, "uiaction");
  uid = textOf(res, "uid");
  vqid = textOf(res, "vqid");
  userId = textOf(res, "userId");
  passport = textOf(res, "passport");
  mobile_mask = textOf(res, "mobile_mask");
  email_mask = textOf(res, "email_mask");
  credit = textOf(res, "credit");
  new_user = numberFromTextOf(res, "new_user");
  context = textOf(res, "context");
  url = textOf(res, "url");
  next_verify = readNextVerifyList(res, DataTypeMember::Read);
  // A "3rd" that is not an object reads as one without members: nine empty texts.
  readObjectMember(res, "3rd", [this](const Json::Value& third) { readThirdPartyInfo(third, thirdPartyInfo); });
}

}  // namespace zemauth

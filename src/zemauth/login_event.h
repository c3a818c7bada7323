// The login result record (command 1) and the outside-provider account data it carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zemauth/login_action.h"
#include "zemauth/next_verify.h"
#include "zemauth/record.h"

namespace zemauth {

// Account data from an outside login provider, read from the "3rd" object.
#define ZEMAUTH_THIRD_PARTY_INFO_FIELDS(X)             \
  X(std::string, third_uid, "3rd_uid", Text)           \
  X(std::string, third_nickname, "3rd_nickname", Text) \
  X(std::string, third_img, "3rd_img", Text)           \
  X(std::string, third_gen, "3rd_gen", Text)           \
  X(std::string, third_unionid, "3rd_unionid", Text)   \
  X(std::string, openid_vquid, "openid_vquid", Text)   \
  X(std::string, reserve1, "reserve1", Text)           \
  X(std::string, reserve2, "reserve2", Text)           \
  X(std::string, reserve3, "reserve3", Text)

class ThirdPartyInfo {
 public:
  ZEMAUTH_FIELDS(ThirdPartyInfo, ZEMAUTH_THIRD_PARTY_INFO_FIELDS)
};

namespace rules {
// A "3rd" that is not an object reads as one without members: nine empty texts.
using ThirdPartyObject = ObjectOf<ThirdPartyInfo>;
}  // namespace rules

#define ZEMAUTH_LOGIN_EVENT_FIELDS(X)                                                     \
  X(std::int32_t, errcode, "errcode", NumberFromText)                                     \
  X(std::string, description, "description", Text)                                        \
  X(std::int32_t, uiaction, "uiaction", NumberFromText) /* the next step, login_action */ \
  X(std::string, uid, "uid", Text)                                                        \
  X(std::string, vqid, "vqid", Text)                                                      \
  X(std::string, userId, "userId", Text)                                                  \
  X(std::string, passport, "passport", Text)                                              \
  X(std::string, mobile_mask, "mobile_mask", Text)                                        \
  X(std::string, email_mask, "email_mask", Text)                                          \
  X(std::string, credit, "credit", Text)                                                  \
  X(std::int32_t, new_user, "new_user", NumberFromText)                                   \
  X(std::string, context, "context", Text) /* the login type of the request */            \
  X(std::string, url, "url", Text)                                                        \
  X(std::vector<NextVerify>, next_verify, "next_verify", NextVerifyList)                  \
  X(ThirdPartyInfo, thirdPartyInfo, "3rd", ThirdPartyObject)

class LoginEvent : public Record<LoginEvent> {
 public:
  static constexpr MissingPayload kMissingPayload = MissingPayload::Failed;
  using Record::Record;
  ZEMAUTH_FIELDS(LoginEvent, ZEMAUTH_LOGIN_EVENT_FIELDS)
};

}  // namespace zemauth

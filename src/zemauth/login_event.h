// The login result record (command 1) and the outside-provider account data it carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zemauth/auth_base_event.h"
#include "zemauth/command_table.h"
#include "zemauth/next_verify.h"

namespace zemauth {

// Account data from an outside login provider, read from the "3rd" object.
class ThirdPartyInfo {
public:
  std::string third_uid;       // "3rd_uid"
  std::string third_nickname;  // "3rd_nickname"
  std::string third_img;       // "3rd_img"
  std::string third_gen;       // "3rd_gen"
  std::string third_unionid;   // "3rd_unionid"
  std::string openid_vquid;
  std::string reserve1;
  std::string reserve2;
  std::string reserve3;
};

class LoginEvent : public AuthBaseEvent {
public:
  static constexpr int32_t kCode = CommandOf<LoginEvent>::code;
  static constexpr const char* kPayloadKey = CommandOf<LoginEvent>::payloadKey;

  int32_t errcode = 0;
  std::string description;
  std::string uid;
  std::string vqid;
  std::string passport;
  std::string mobile_mask;
  std::string email_mask;
  std::string credit;
  int32_t new_user = 0;
  std::vector<NextVerify> next_verify;
  ThirdPartyInfo thirdPartyInfo;
  std::string userId;
  int32_t uiaction = 0;  // 0 success, 1 failure, 2 secondary verification, 6 jump to a page
  std::string context;   // the login type of the request
  std::string url;

  explicit LoginEvent(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit LoginEvent(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}

  // Reads "login_res" from the envelope's root; `text` is not used. A missing
  // payload gives errcode 12 with the missing-payload description and uiaction 1.
  // Throws ConversionError when a member holds a value its rule rejects.
  void unmarshall(const std::string& text);
};

}  // namespace zemauth

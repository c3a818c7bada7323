// The one-time password returned by LoginWrapper::GetOTP.
#pragma once

#include <cstdint>

#include "zemlogin/export.h"
#include "zemlogin/host_string.h"

namespace ZemLogin {

class ZEMLOGIN_API TokenPair {
 public:
  TokenPair(std::int32_t type, HostString token);

  std::int32_t TokenType;
  HostString sToken;
};

}  // namespace ZemLogin

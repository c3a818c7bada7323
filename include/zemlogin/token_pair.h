// The one-time password returned by LoginWrapper::GetOTP.
#pragma once

#include <cstdint>
#include <utility>

#include "zemlogin/host_string.h"

namespace ZemLogin {

class TokenPair {
 public:
  TokenPair(std::int32_t type, HostString token) : TokenType(type), sToken(std::move(token)) {}

  std::int32_t TokenType;
  HostString sToken;
};

}  // namespace ZemLogin

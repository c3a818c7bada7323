/// @file
/// @brief ZemLogin::TokenPair, the one-time password returned by LoginWrapper::GetOTP.
#pragma once

#include <cstdint>
#include <utility>

#include "zemlogin/host_string.h"

namespace ZemLogin {

/// A one-time password as the SDK keeps it: its type and its text.
class TokenPair {
 public:
  /// A pair of `type` and `token`, as LoginWrapper::GetOTP builds it.
  TokenPair(std::int32_t type, HostString token) : TokenType(type), sToken(std::move(token)) {}

  /// The SDK's type number of the token, passed on unchanged.
  std::int32_t TokenType;
  /// The token (ANSI from the SDK, read up to its first NUL); present, and empty
  /// when the SDK's record holds no text.
  HostString sToken;
};

}  // namespace ZemLogin

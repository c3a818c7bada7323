// TokenPair: the one-time password handed to the host.
#include "zemlogin/token_pair.h"

#include <utility>

namespace ZemLogin {

TokenPair::TokenPair(std::int32_t type, HostString token)
    : TokenType(type), sToken(std::move(token)) {}

}  // namespace ZemLogin

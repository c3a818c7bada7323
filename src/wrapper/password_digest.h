// The text the SDK receives in place of a password.
#pragma once

#include <array>

#include "zemlogin/host_string.h"

namespace ZemLogin {

// 40 lowercase hex digits and a NUL: the SHA-1 of the password's ANSI bytes.
// The ANSI copy of the password is wiped before this returns.
using PasswordDigest = std::array<char, 41>;
PasswordDigest DigestPassword(const HostString& password);

}  // namespace ZemLogin

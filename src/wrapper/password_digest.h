// The text the SDK receives in place of a password.
#pragma once

#include <array>

#include "support/host_text.h"

namespace ZemLogin {

// 40 lowercase hex digits and a NUL: the SHA-1 of the password's ANSI bytes.
// The ANSI copy of the password is wiped before this returns.
using PasswordDigest = std::array<char, 41>;
PasswordDigest DigestPassword(const HostText& password);

// Whether the ANSI code page carries the password exactly: the digest is taken
// over its ANSI bytes, where a missing character becomes the default character
// and a NUL ends the text. An absent or empty password fits.
enum class PasswordFit { kExact, kLossy, kHoldsNul };
PasswordFit CheckPassword(const HostText& password);

}  // namespace ZemLogin

// The accounts every demo server starts with.
#pragma once

#include <cstdint>
#include <vector>

namespace zemdemo {

struct DemoAccount {
  std::uint64_t uid;
  const char* user;
  const char* password;   // plain text: this is a demo, and the host types it
  const char* pwdDigest;  // its SHA-1, as the bridge sends it: all the server keeps
  const char* mobile;
  const char* passport;
  bool needsVerification;  // signs in only after a web-page check
};

// alice and bob sign in directly; carol's correct password is answered with a
// secondary verification.
const std::vector<DemoAccount>& DemoAccounts();

}  // namespace zemdemo

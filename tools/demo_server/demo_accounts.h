// The accounts every demo server starts with.
#pragma once

#include <cstdint>
#include <vector>

namespace zemdemo {

struct DemoAccount {
  std::uint64_t uid;
  const char* user;
  const char* password;  // plain text: this is a demo; the server keeps only its digest
  const char* mobile;
  const char* passport;
  bool needsVerification;  // signs in only after a web-page check
};

// alice and bob sign in directly; carol's correct password is answered with a
// secondary verification.
const std::vector<DemoAccount>& DemoAccounts();

}  // namespace zemdemo

// The demo accounts carry their passwords' SHA-1 digests as constants; they
// must be what the bridge computes, or no demo login would succeed.
#include <openssl/sha.h>

#include <string>

#include <gtest/gtest.h>

#include "demo_server/demo_accounts.h"

namespace {

std::string Sha1Hex(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) out += {kHex[b >> 4], kHex[b & 0xF]};
  return out;
}

TEST(DemoAccountsTest, DigestsAreThoseOfThePasswords) {
  ASSERT_FALSE(zemdemo::DemoAccounts().empty());
  for (const zemdemo::DemoAccount& a : zemdemo::DemoAccounts()) {
    SCOPED_TRACE(a.user);
    EXPECT_EQ(a.pwdDigest, Sha1Hex(a.password));
  }
}

}  // namespace

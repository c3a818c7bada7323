// SHA-1 digests checked against OpenSSL's, with the padding edges and misuse.
#include "support/sha1.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace ZemLogin {
namespace {

// Most tests here pass a text through SHA_GO into a caller-supplied buffer and compare the hex it
// writes with ReferenceHex, which OpenSSL computes independently, or with literal digests. The
// DigestMatches helpers also guard the end of that buffer, so an overrun fails as clearly as a
// wrong digest. The last two tests bypass SHA_GO and check the bit counter and the word rotation
// directly. A test shares one SHA1 object between digests only where reuse is what it examines.
constexpr char kSentinel = '\x5A';
constexpr std::size_t kOutputSize = 41;

// The reference: OpenSSL's digest of exactly these bytes, as "%08x" words.
std::string ReferenceHex(const std::string& bytes) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  ::SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  // Two hex digits plus the NUL that snprintf appends.
  char pair[3];
  for (unsigned char byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

// Digests `text` into a sentinel-filled buffer one byte longer than needed and
// checks the 40 digits, the NUL, and that the byte past them was left alone.
::testing::AssertionResult DigestMatches(SHA1& sha, const std::string& text,
                                         const std::string& expected) {
  std::array<char, kOutputSize + 1> out;
  // The fill is neither a hex digit nor NUL, so a byte that was never written can't pass for
  // output.
  out.fill(kSentinel);
  // SHA_GO gets no length, so `text` must hold no zero byte: the reference hashes the whole
  // string, while SHA_GO stops at the first zero.
  if (!sha.SHA_GO(text.c_str(), out.data()))
    return ::testing::AssertionFailure() << "returned false";
  if (out[40] != '\0') return ::testing::AssertionFailure() << "no NUL at position 40";
  if (out[41] != kSentinel) return ::testing::AssertionFailure() << "wrote past 41 bytes";
  const std::string digest(out.data(), 40);
  if (digest != expected) {
    return ::testing::AssertionFailure() << "digest " << digest << ", expected " << expected;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult DigestMatchesReference(const std::string& text) {
  SHA1 sha;
  return DigestMatches(sha, text, ReferenceHex(text));
}

std::string Repeated(char c, std::size_t n) { return std::string(n, c); }

TEST(Sha1Test, KnownAnswers) {
  // FIPS 180-1 appendix examples and the empty message.
  const struct {
    const char* name;
    std::string text;
    const char* digest;
  } rows[] = {
      {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"million a", Repeated('a', 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SHA1 sha;
    EXPECT_TRUE(DigestMatches(sha, row.text, row.digest));
  }
}

TEST(Sha1Test, PaddingEdgesMatchTheReference) {
  // 55 fits the length in the last block, 56 to 63 spill it into another, 64
  // and multiples end on a block boundary and pad in a block of their own.
  for (std::size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000}) {
    // Padding takes at least 9 bytes, a 0x80 marker and the 8-byte length: 55 + 9 = 64 just fits,
    // 56 + 9 = 65 does not. 119 and 120 repeat that edge one block later, at 128.
    SCOPED_TRACE(length);
    std::string text;
    // The 26-letter cycle doesn't divide 64, so successive blocks differ and a block skipped or
    // hashed twice would change the digest.
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    EXPECT_TRUE(DigestMatchesReference(text));
  }
}

TEST(Sha1Test, HighBytesAreHashedAsUnsignedValues) {
  std::string high;
  // The counter is an int because a signed char can't reach 0xFF and the loop would not end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) high += static_cast<char>(byte);
  EXPECT_TRUE(DigestMatchesReference(high));
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    // Alone in the message, a sign-extended byte can't hide: 0x80 would become 0xFFFFFF80 and
    // spill into its neighbours in the word.
    EXPECT_TRUE(DigestMatchesReference(std::string(1, static_cast<char>(byte))));
  }
}

TEST(Sha1Test, AZeroByteEndsTheInput) {
  const char withNul[] = "secret\0ignored";
  std::array<char, kOutputSize> out{};
  SHA1 sha;
  ASSERT_TRUE(sha.SHA_GO(withNul, out.data()));
  EXPECT_EQ(std::string(out.data()), ReferenceHex("secret"));
}

TEST(Sha1Test, OneObjectDigestsTextsInTurn) {
  SHA1 sha;
  // 70 bytes fill one block and leave 6 in the next, so state left over from one digest would
  // spoil the following one.
  const std::string first = Repeated('p', 70);
  EXPECT_TRUE(DigestMatches(sha, first, ReferenceHex(first)));
  EXPECT_TRUE(DigestMatches(sha, first, ReferenceHex(first)));
  EXPECT_TRUE(DigestMatches(sha, "x", ReferenceHex("x")));
  EXPECT_TRUE(DigestMatches(sha, "", ReferenceHex("")));
}

TEST(Sha1Test, NullPointersReturnFalseAndWriteNothing) {
  SHA1 sha;
  std::array<char, kOutputSize> out;
  out.fill(kSentinel);
  EXPECT_FALSE(sha.SHA_GO(nullptr, out.data()));
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](char c) { return c == kSentinel; }));
  EXPECT_FALSE(sha.SHA_GO("abc", nullptr));
  EXPECT_FALSE(sha.SHA_GO(nullptr, nullptr));
  // The object is still good for a digest afterwards.
  EXPECT_TRUE(DigestMatches(sha, "abc", ReferenceHex("abc")));
}

TEST(Sha1Test, OutputIsFortyLowercaseHexDigitsAndANul) {
  std::mt19937 random(20240229);
  // Starts at 1 because a zero byte would end SHA_GO's input early but not the reference's.
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> length(0, 300);
  for (int round = 0; round < 300; ++round) {
    std::string text(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : text) c = static_cast<char>(byte(random));
    SCOPED_TRACE(text.size());
    std::array<char, kOutputSize> out;
    out.fill(kSentinel);
    SHA1 sha;
    ASSERT_TRUE(sha.SHA_GO(text.c_str(), out.data()));
    for (int i = 0; i < 40; ++i) {
      ASSERT_NE(std::strchr("0123456789abcdef", out[i]), nullptr) << "position " << i;
    }
    EXPECT_EQ(out[40], '\0');
    EXPECT_EQ(std::string(out.data(), 40), ReferenceHex(text));
  }
}

TEST(Sha1Test, BitCountCarriesIntoTheHighWord) {
  SHA1 sha;
  // 0xFFFFFFF0 + 32 = 0x100000010, which leaves 0x10 in the low word and carries 1 into the high
  // one.
  sha.BitCountLow = 0xFFFFFFF0u;
  sha.BitCountHigh = 0;
  sha.AddDataLen(4);  // 32 bits: wraps the low half
  EXPECT_EQ(sha.BitCountLow, 0x10u);
  EXPECT_EQ(sha.BitCountHigh, 1u);
  // The fill level counts bytes, not bits, hence 4 rather than 32.
  EXPECT_EQ(sha.BlockFill, 4);
}

TEST(Sha1Test, CircularShiftRotatesLeft) {
  EXPECT_EQ(SHA1::CircularShift(1, 0x80000001u), 0x00000003u);
  // The top five bits of 0x12345678 are 00010, so they return at the bottom as 2; a plain shift
  // would end in 00.
  EXPECT_EQ(SHA1::CircularShift(5, 0x12345678u), 0x468ACF02u);
  EXPECT_EQ(SHA1::CircularShift(30, 0x00000001u), 0x40000000u);
  EXPECT_EQ(SHA1::CircularShift(31, 0x00000002u), 0x00000001u);
}

}  // namespace
}  // namespace ZemLogin

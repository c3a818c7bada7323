// Each SHA-1 block compression, portable and with the SHA instructions, on
// the same messages, checked against OpenSSL's digests of them.
#include "support/sha1_blocks.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace ZemLogin {
namespace {

using sha1_blocks::Compress;

// The FIPS 180-1 digest of `message`, block by block through `compress`.
std::vector<unsigned char> DigestWith(Compress compress, const std::string& message) {
  std::uint32_t hash[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  std::string padded = message + '\x80';
  padded.append((119 - message.size() % 64) % 64, '\0');
  const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
  for (int i = 7; i >= 0; --i) padded += static_cast<char>(bits >> (8 * i));
  for (std::size_t at = 0; at < padded.size(); at += 64)
    compress(hash, reinterpret_cast<const unsigned char*>(padded.data() + at));
  std::vector<unsigned char> digest;
  for (std::uint32_t word : hash)
    for (int shift = 24; shift >= 0; shift -= 8)
      digest.push_back(static_cast<unsigned char>(word >> shift));
  return digest;
}

std::vector<unsigned char> Reference(const std::string& message) {
  std::vector<unsigned char> digest(SHA_DIGEST_LENGTH);
  ::SHA1(reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data());
  return digest;
}

// Lengths at and around the block and padding edges, with random bytes of every value.
std::vector<std::string> Messages() {
  std::mt19937 random(20240131u);
  std::vector<std::string> messages = {"", "abc",
                                       "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"};
  for (std::size_t length : {1, 55, 56, 63, 64, 65, 119, 120, 128, 1000, 4096}) {
    std::string message(length, '\0');
    for (char& byte : message) byte = static_cast<char>(random() & 0xFFu);
    messages.push_back(message);
  }
  return messages;
}

struct Candidate {
  const char* name;
  Compress compress;
};

class Sha1BlocksTest : public ::testing::TestWithParam<Candidate> {};

TEST_P(Sha1BlocksTest, DigestsMatchTheReference) {
  const Compress compress = GetParam().compress;
  for (const std::string& message : Messages()) {
    SCOPED_TRACE(message.size());
    EXPECT_EQ(DigestWith(compress, message), Reference(message));
  }
}

// The SHA-instruction compression only where this processor and build have it.
std::vector<Candidate> Candidates() {
  std::vector<Candidate> candidates{{"portable", &sha1_blocks::CompressPortable}};
  if (const Compress withShaInstructions = sha1_blocks::CompressWithShaInstructions())
    candidates.push_back({"sha_instructions", withShaInstructions});
  return candidates;
}

INSTANTIATE_TEST_SUITE_P(EachCompression, Sha1BlocksTest, ::testing::ValuesIn(Candidates()),
                         [](const ::testing::TestParamInfo<Candidate>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ZemLogin

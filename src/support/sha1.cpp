// SHA-1 (FIPS 180-1) over one NUL-terminated text, block by block, and the
// portable block compression.
#include "support/sha1.h"

#include <cstring>

#include "support/sha1_blocks.h"
#include "support/wipe.h"

namespace ZemLogin {
namespace sha1_blocks {

// Here, beside SHA1's own steps, so that ProcessMessageBlock has it inline: a
// call of its own lets the 32-bit build keep words of the block in spills
// that the wipe below cannot reach.
void CompressPortable(std::uint32_t hash[5], const unsigned char block[64]) {
  // Each word is read or expanded in the step that uses it. Loops of their own
  // get vectorised, and their wide accesses stall against the narrow ones of
  // the steps and of the block's last writes (a block then costs three times
  // as long).
  std::uint32_t w[80];
  auto word = [block, &w](int t) {
    if (t < 16) {
      w[t] = static_cast<std::uint32_t>(block[4 * t]) << 24 |
             static_cast<std::uint32_t>(block[4 * t + 1]) << 16 |
             static_cast<std::uint32_t>(block[4 * t + 2]) << 8 |
             static_cast<std::uint32_t>(block[4 * t + 3]);
    } else {
      w[t] = SHA1::CircularShift(1, w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16]);
    }
    return w[t];
  };
  // One step, given f(b, c, d). Instead of shifting the five working values
  // along after every step, the callers rename them: step t + 1 uses
  // (e, a, b, c, d) where step t used (a, b, c, d, e).
  auto step = [](std::uint32_t a, std::uint32_t& b, std::uint32_t& e, std::uint32_t f,
                 std::uint32_t k, std::uint32_t wt) {
    e += SHA1::CircularShift(5, a) + f + k + wt;
    b = SHA1::CircularShift(30, b);
  };
  auto choose = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return d ^ (b & (c ^ d)); };
  auto parity = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; };
  auto majority = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (b & c) | (d & (b | c));
  };

  std::uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4];
  // Five steps per pass, so the names come back to where they started.
  auto fiveSteps = [&](int t, auto f, std::uint32_t k) {
    step(a, b, e, f(b, c, d), k, word(t));
    step(e, a, d, f(a, b, c), k, word(t + 1));
    step(d, e, c, f(e, a, b), k, word(t + 2));
    step(c, d, b, f(d, e, a), k, word(t + 3));
    step(b, c, a, f(c, d, e), k, word(t + 4));
  };
  for (int t = 0; t < 20; t += 5) fiveSteps(t, choose, 0x5A827999u);
  for (int t = 20; t < 40; t += 5) fiveSteps(t, parity, 0x6ED9EBA1u);
  for (int t = 40; t < 60; t += 5) fiveSteps(t, majority, 0x8F1BBCDCu);
  for (int t = 60; t < 80; t += 5) fiveSteps(t, parity, 0xCA62C1D6u);
  hash[0] += a;
  hash[1] += b;
  hash[2] += c;
  hash[3] += d;
  hash[4] += e;
  // The schedule holds the block's words, and the block may be a password's.
  Wipe(w, sizeof w);
}

}  // namespace sha1_blocks

namespace {

constexpr std::uint32_t kInitialHash[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u,
                                           0xC3D2E1F0u};
constexpr char kHexDigits[] = "0123456789abcdef";

// Writes `word` as eight lowercase hexadecimal digits, most significant first.
void WriteHexWord(std::uint32_t word, char* out) {
  for (int i = 7; i >= 0; --i) {
    out[i] = kHexDigits[word & 0xFu];
    word >>= 4;
  }
}

}  // namespace

SHA1::SHA1() { SHAInit(); }

SHA1::~SHA1() = default;

void SHA1::SHAInit() {
  std::memcpy(HashWords, kInitialHash, sizeof HashWords);
  BitCountLow = 0;
  BitCountHigh = 0;
  BlockFill = 0;
}

bool SHA1::SHA_GO(const char* lpData_Input, char* lpSHACode_Output) {
  if (lpData_Input == nullptr || lpSHACode_Output == nullptr) return false;
  SHAInit();

  const auto* input = reinterpret_cast<const unsigned char*>(lpData_Input);
  const auto length = static_cast<std::int32_t>(std::strlen(lpData_Input));
  // One pass per full block and a final one of 0 to 63 bytes that pads.
  const std::int32_t passes = (length + 64) / 64;
  std::int32_t offset = 0;
  for (std::int32_t pass = 0; pass < passes; ++pass) {
    const std::int32_t remaining = length - offset;
    std::memset(BlockBytes, 0, sizeof BlockBytes);
    if (remaining >= 64) {
      std::memcpy(BlockBytes, input + offset, 64);
      AddDataLen(64);
      ProcessMessageBlock();
      AddDataLen(0);
      offset += 64;
    } else {
      std::memcpy(BlockBytes, input + offset, static_cast<std::size_t>(remaining));
      AddDataLen(remaining);
      PadMessage();
    }
  }

  for (int i = 0; i < 5; ++i) WriteHexWord(HashWords[i], lpSHACode_Output + 8 * i);
  lpSHACode_Output[40] = '\0';
  return true;
}

void SHA1::AddDataLen(std::int32_t nDealDataLen) {
  BlockFill = nDealDataLen;
  const std::uint32_t count = static_cast<std::uint32_t>(nDealDataLen);
  const std::uint32_t bits = count << 3;
  BitCountLow += bits;
  if (BitCountLow < bits) ++BitCountHigh;
  BitCountHigh += count >> 29;
}

void SHA1::PadMessage() {
  BlockBytes[BlockFill++] = 0x80;
  if (BlockFill > 56) {
    // No room for the length field: finish this block and pad in a new one.
    std::memset(BlockBytes + BlockFill, 0, static_cast<std::size_t>(64 - BlockFill));
    ProcessMessageBlock();
    std::memset(BlockBytes, 0, 56);
  } else {
    std::memset(BlockBytes + BlockFill, 0, static_cast<std::size_t>(56 - BlockFill));
  }
  for (int i = 0; i < 4; ++i) {
    BlockBytes[56 + i] = static_cast<unsigned char>(BitCountHigh >> (24 - 8 * i));
    BlockBytes[60 + i] = static_cast<unsigned char>(BitCountLow >> (24 - 8 * i));
  }
  ProcessMessageBlock();
}

void SHA1::ProcessMessageBlock() {
  static const sha1_blocks::Compress withInstructions = sha1_blocks::CompressWithShaInstructions();
  if (withInstructions != nullptr) {
    withInstructions(HashWords, BlockBytes);
    return;
  }
  sha1_blocks::CompressPortable(HashWords, BlockBytes);
}

std::uint32_t SHA1::CircularShift(std::int32_t bits, std::uint32_t word) {
  return (word << bits) | (word >> (32 - bits));
}

}  // namespace ZemLogin

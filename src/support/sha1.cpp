// SHA-1 (FIPS 180-1) over one NUL-terminated text, block by block.
#include "support/sha1.h"

#include <cstring>

#include "support/sha1_blocks.h"

namespace ZemLogin {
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

void SHA1::ProcessMessageBlock() { sha1_blocks::Chosen()(HashWords, BlockBytes); }

std::uint32_t SHA1::CircularShift(std::int32_t bits, std::uint32_t word) {
  return (word << bits) | (word >> (32 - bits));
}

}  // namespace ZemLogin

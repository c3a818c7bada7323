// SHA-1 (FIPS 180-1) of a NUL-terminated byte text, written as 40 lowercase
// hexadecimal characters. Allocates nothing and keeps no global state.
#pragma once

#include <cstdint>

namespace ZemLogin {

class SHA1 {
 public:
  SHA1();
  virtual ~SHA1();

  // Digests the bytes of `lpData_Input` before its first zero byte and writes the
  // 40 hex digits and a NUL (41 bytes) to `lpSHACode_Output`. Returns false, and
  // writes nothing, when either pointer is null. An object may digest any number
  // of texts in turn. Inputs must be shorter than 2^31 bytes.
  bool SHA_GO(const char* lpData_Input, char* lpSHACode_Output);

  void SHAInit();
  void AddDataLen(std::int32_t nDealDataLen);
  void PadMessage();
  void ProcessMessageBlock();
  static std::uint32_t CircularShift(std::int32_t bits, std::uint32_t word);

  std::uint32_t HashWords[5];
  std::uint32_t BitCountLow;
  std::uint32_t BitCountHigh;
  unsigned char BlockBytes[64];
  std::int32_t BlockFill;
};

}  // namespace ZemLogin

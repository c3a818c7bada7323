// A compact SHA-1 (FIPS 180-1); the tools must not reach into the bridge's internals.
#include "common/sha1_hex.h"

#include <cstdint>

namespace zemtools {
namespace {

// Computes a SHA-1 digest in memory and writes it as hex. Sha1Hex pads a copy of the input to
// whole 64-byte blocks, and Block mixes each in turn into the five state words, so blocks must be
// taken in order. This rotation serves both the word schedule and the rounds; n must be from 1 to
// 31, since a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Block(std::uint32_t h[5], const unsigned char* p) {
  std::uint32_t w[80];
  // Bytes are combined by shifts, highest first, so the result does not depend on the machine's
  // byte order.
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{p[4 * i]} << 24) | (std::uint32_t{p[4 * i + 1]} << 16) |
           (std::uint32_t{p[4 * i + 2]} << 8) | std::uint32_t{p[4 * i + 3]};
  for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
    else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
    else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
    else f = b ^ c ^ d, k = 0xCA62C1D6;
    const std::uint32_t t = Rotl(a, 5) + f + e + k + w[i];
    e = d, d = c, c = Rotl(b, 30), b = a, a = t;
  }
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
}

}  // namespace

std::string Sha1Hex(std::string_view bytes) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string message(bytes);
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  // The input "abc" grows to 4 bytes, is zero-filled to 56 and gets the 8-byte length 24, making
  // one block. An input of 56 bytes needs two.
  message += static_cast<char>(0x80);
  while (message.size() % 64 != 56) message += '\0';
  for (int i = 7; i >= 0; --i) message += static_cast<char>((bits >> (8 * i)) & 0xFF);
  for (size_t off = 0; off < message.size(); off += 64)
    Block(h, reinterpret_cast<const unsigned char*>(message.data()) + off);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint32_t word : h)
    for (int i = 28; i >= 0; i -= 4) out += kHex[(word >> i) & 0xF];
  return out;
}

}  // namespace zemtools

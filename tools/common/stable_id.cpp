// FNV-1a, one 64-bit lane per 16 digits, each lane with its own offset.
#include "common/stable_id.h"

#include <cstdint>

namespace zemtools {

std::string StableHex(std::string_view text, std::size_t digits) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint64_t lane = 0; out.size() < digits && lane < 4; ++lane) {
    std::uint64_t h = 0xcbf29ce484222325ull ^ (lane * 0x9e3779b97f4a7c15ull);
    for (unsigned char c : text) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
    for (int shift = 60; shift >= 0 && out.size() < digits; shift -= 4)
      out += kHex[(h >> shift) & 0xF];
  }
  return out;
}

}  // namespace zemtools

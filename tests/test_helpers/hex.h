// Bytes and UTF-16 units shown in hex, so a failed comparison names the exact values.
#pragma once

#include <string>
#include <string_view>

namespace ZemLogin::test_helpers {

// "[41 E4 B8 AD]": each byte as two digits.
inline std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char byte : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  }
  return "[" + out + "]";
}

// "[0041 4E2D]": each unit as four digits.
inline std::string Hex(std::u16string_view units) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char16_t unit : units) {
    if (!out.empty()) out += ' ';
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
  }
  return "[" + out + "]";
}

}  // namespace ZemLogin::test_helpers

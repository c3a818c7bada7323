// Hand-written UTF-8 <-> UTF-16, so the common UTF-8 locale needs no iconv.
#include "platform/posix/posix_support.h"

#include <cstdint>
#include <cstring>

namespace ZemLogin::platform::posix {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The range the second byte of a sequence must fall in, given its lead byte;
// this excludes overlong forms, surrogates and code points above U+10FFFF.
struct SecondByteRange {
  unsigned char low, high;
};
SecondByteRange SecondByteRangeFor(unsigned char lead) {
  if (lead == 0xE0) return {0xA0, 0xBF};
  if (lead == 0xED) return {0x80, 0x9F};
  if (lead == 0xF0) return {0x90, 0xBF};
  if (lead == 0xF4) return {0x80, 0x8F};
  return {0x80, 0xBF};
}

// Number of bytes a sequence with this lead byte has; 0 for a byte that can
// never start one (a continuation byte, C0, C1, F5 to FF).
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

}  // namespace

std::string EncodeUtf8(std::u16string_view text) {
  // Every UTF-16 unit takes at most three bytes (a pair takes four for two).
  std::string out(text.size() * 3, '\0');
  char* p = out.data();
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
      continue;
    }
    if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    if (IsHighSurrogate(text[i]) && i + 1 < size && IsLowSurrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
      *p++ = static_cast<char>(0xF0 | (c >> 18));
      *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

std::u16string DecodeUtf8(std::string_view utf8) {
  // Each byte yields at most one UTF-16 unit (a four-byte sequence yields two).
  std::u16string out(utf8.size(), u'\0');
  char16_t* p = out.data();
  const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = in[i];
    if (lead < 0x80) {
      // A run of ASCII, the bulk of the SDK's texts: eight bytes per test.
      while (i + 8 <= size) {
        std::uint64_t eight;
        std::memcpy(&eight, in + i, sizeof eight);
        if ((eight & 0x8080808080808080u) != 0) break;
        for (int k = 0; k < 8; ++k) p[k] = in[i + k];
        p += 8;
        i += 8;
      }
      while (i < size && in[i] < 0x80) *p++ = in[i++];
      continue;
    }
    // Well-formed two- and three-byte characters (Latin letters, CJK: the rest
    // of what the SDK sends) decoded at once; anything else, and any sequence
    // these tests turn down, takes the careful way below.
    if (lead < 0xE0) {
      if (lead >= 0xC2 && i + 1 < size && IsContinuation(in[i + 1])) {
        *p++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
        i += 2;
        continue;
      }
    } else if (lead < 0xF0 && i + 2 < size && IsContinuation(in[i + 1]) &&
               IsContinuation(in[i + 2])) {
      const auto c = static_cast<char16_t>(((lead & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) |
                                           (in[i + 2] & 0x3F));
      // Neither overlong (after E0) nor a surrogate (after ED).
      if (c >= 0x800 && !(c >= 0xD800 && c <= 0xDFFF)) {
        *p++ = c;
        i += 3;
        continue;
      }
    }
    const int length = SequenceLength(lead);
    if (length == 0) {
      *p++ = 0xFFFD;
      ++i;
      continue;
    }
    // Take continuation bytes while they are valid; a sequence cut short is
    // one maximal ill-formed subpart and decodes to a single U+FFFD, and the
    // byte that broke it starts afresh.
    char32_t c = lead & (0xFF >> (length + 1));
    const SecondByteRange second = SecondByteRangeFor(lead);
    int taken = 1;
    while (taken < length && i + taken < size) {
      const unsigned char next = in[i + taken];
      const bool valid =
          taken == 1 ? (next >= second.low && next <= second.high) : (next >= 0x80 && next <= 0xBF);
      if (!valid) break;
      c = (c << 6) | (next & 0x3F);
      ++taken;
    }
    i += static_cast<std::size_t>(taken);
    if (taken < length) {
      *p++ = 0xFFFD;
    } else if (c >= 0x10000) {
      c -= 0x10000;
      *p++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *p++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *p++ = static_cast<char16_t>(c);
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

}  // namespace ZemLogin::platform::posix

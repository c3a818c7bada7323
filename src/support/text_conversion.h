// Conversions between host strings (UTF-16), ANSI strings and UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "support/host_text.h"

namespace ZemLogin {

// Host string to the active ANSI code page, never using best-fit look-alikes: a
// missing character becomes the code page's default character. The result ends
// at the host string's first NUL. An absent string gives the empty text.
std::string HostToAnsi(const HostText& text);

// Replaces `outString` with HostToAnsi(inString) and returns true; returns false
// and leaves `outString` alone when `inString` is absent or empty.
bool TranslateString(std::string& outString, const HostText& inString);

// ANSI text up to its first NUL to a host string; a null pointer gives the empty
// string (never an absent one).
HostText AnsiToHost(const char* text);
// As above, for text whose bytes are at hand; stops at the first NUL all the same.
HostText AnsiToHost(std::string_view text);

namespace detail {
// Widens 16 bytes into 16 units and returns the bytes ORed into 8: written over
// copies, so that the compiler may widen them in a few vector instructions.
inline std::uint64_t WidenBlock(const char* bytes, char16_t* units) {
  unsigned char block[16];
  std::memcpy(block, bytes, sizeof block);
  char16_t wide[16];
  for (std::size_t i = 0; i < 16; ++i) wide[i] = block[i];
  std::memcpy(units, wide, sizeof wide);
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, block, sizeof low);
  std::memcpy(&high, block + sizeof low, sizeof high);
  return low | high;
}
}  // namespace detail

// Widens the `length` bytes at `text` into `units`, unit for byte; whether they
// were all ASCII (when not, `units` holds nothing of use).
inline bool WidenIfAscii(const char* text, std::size_t length, char16_t* units) {
  std::uint64_t seen = 0;
#if defined(__SSE2__) || defined(__ARM_NEON)
  // Blocks only where the processor widens them in vector registers; elsewhere
  // (a 32-bit x86 build for any processor) they would be larger, not faster.
  const bool blocks = length >= 16;
#else
  const bool blocks = false;
#endif
  if (blocks) {
    std::size_t i = 0;
    for (; i + 16 < length; i += 16) seen |= detail::WidenBlock(text + i, units + i);
    // The last block ends with the text, over the one before it where they meet.
    seen |= detail::WidenBlock(text + length - 16, units + length - 16);
  } else {
    for (std::size_t i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      seen |= byte;
      units[i] = byte;
    }
  }
  return (seen & 0x8080808080808080u) == 0;
}

// ANSI text up to its first NUL widened into `units`, which has room for
// `capacity` units and a NUL after them, when the text is ASCII and fits: ASCII
// reads the same in every ANSI code page, so this is AnsiToHost without an
// allocation. The number of units, or nullopt for a longer text or one with
// any other byte (AnsiToHost converts it). A null pointer gives 0 units.
inline std::optional<std::size_t> WidenShortAscii(const char* text, char16_t* units,
                                                  std::size_t capacity) {
  std::size_t length = 0;
  if (text != nullptr) {
    // text[capacity] is still inside a text whose first `capacity` bytes are not NUL.
    length = strnlen(text, capacity + 1);
    if (length > capacity || !WidenIfAscii(text, length, units)) return std::nullopt;
  }
  units[length] = u'\0';
  return length;
}

// `text` up to its first NUL widened into `units`, which has room for
// `capacity` units and a NUL after them, when that part is ASCII and fits: the
// host's text of it, whether read as ANSI or as UTF-8 (AnsiToHost, Utf8ToHost),
// without an allocation. The number of units, or nullopt for a longer text or
// one with any other byte.
inline std::optional<std::size_t> WidenAscii(std::string_view text, char16_t* units,
                                             std::size_t capacity) {
  std::size_t length = 0;
  for (; length < text.size() && text[length] != '\0'; ++length) {
    const auto byte = static_cast<unsigned char>(text[length]);
    if (byte >= 0x80 || length == capacity) return std::nullopt;
    units[length] = static_cast<char16_t>(byte);
  }
  units[length] = u'\0';
  return length;
}

// UTF-8 text to the active ANSI code page. Malformed UTF-8 decodes to U+FFFD
// first; a character the code page lacks may become a look-alike, else the
// default character. The result ends at the first NUL of `str`.
std::string UTF8_To_string(const std::string& str);

// UTF-8 text as a host string the way the ANSI code page lets it through:
// AnsiToHost(UTF8_To_string(text)), without the ANSI text in between where the
// code page is UTF-8 (there the way through it changes nothing).
HostText Utf8ToHost(std::string_view text);

}  // namespace ZemLogin

// Conversions between host strings (UTF-16), ANSI strings and UTF-8 text.
#pragma once

#include <cstddef>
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

// ANSI text up to its first NUL widened into `units`, which has room for
// `capacity` units and a NUL after them, when the text is ASCII and fits: ASCII
// reads the same in every ANSI code page, so this is AnsiToHost without an
// allocation. The number of units, or nullopt for a longer text or one with
// any other byte (AnsiToHost converts it). A null pointer gives 0 units.
inline std::optional<std::size_t> WidenShortAscii(const char* text, char16_t* units,
                                                  std::size_t capacity) {
  std::size_t length = 0;
  if (text != nullptr) {
    for (; length < capacity && text[length] != '\0'; ++length) {
      const auto byte = static_cast<unsigned char>(text[length]);
      if (byte >= 0x80) return std::nullopt;
      units[length] = static_cast<char16_t>(byte);
    }
    // text[capacity] is still inside a text whose first `capacity` bytes are not NUL.
    if (text[length] != '\0') return std::nullopt;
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

/// @file
/// @brief Host strings to UTF-8 bytes and back, for the packets a host carries.
///
/// A host moves the SDK's packets between LoginWrapper::OnSendToServer and its
/// own connection, and the server's replies back into
/// LoginWrapper::ServerSendToLoginSdk. A socket carries bytes; these functions
/// turn a HostString into UTF-8 bytes and UTF-8 bytes into a host string, so
/// that no host writes (or gets wrong) a conversion of its own:
///
/// @code
/// login.OnSendToServer += [&](std::uint64_t reqId, const ZemLogin::HostString& packet) {
///   connection.send(reqId, ZemLogin::ToUtf8(packet));
/// };
/// connection.onReply([&](std::uint64_t reqId, std::string_view bytes) {
///   login.ServerSendToLoginSdk(reqId, ZemLogin::FromUtf8(bytes));
/// });
/// @endcode
///
/// Both directions are lossless for well-formed text: every Unicode scalar value
/// survives the round trip. What is not well formed is replaced, never dropped
/// and never an error: an unpaired UTF-16 surrogate becomes U+FFFD, and so does
/// each maximal ill-formed subsequence of UTF-8 (as the Unicode Standard
/// recommends; an overlong form, an encoded surrogate or a value above U+10FFFF
/// included). Neither function depends on the locale or the ANSI code page:
/// unlike the bridge's own conversions to the SDK (see the host developer's
/// guide, "Text encodings"), nothing here is lost to a code page.
///
/// Header-only and thread-safe (no state). Each function throws std::bad_alloc
/// when memory runs out, and nothing else.
#pragma once

#include "zemlogin/cplusplus_version.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zemlogin/host_string.h"

namespace ZemLogin {

/// The UTF-8 bytes of UTF-16 text; an unpaired surrogate becomes U+FFFD (EF BF BD).
inline std::string ToUtf8(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a high surrogate without its low one, or a low one alone
    }
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

/// The UTF-8 bytes of a host string. An absent string gives the same empty
/// bytes as an empty one: a packet without text sends nothing.
inline std::string ToUtf8(const HostString& text) {
  return text ? ToUtf8(std::u16string_view(*text)) : std::string();
}

/// The UTF-8 bytes of UTF-16 text (resolves the overload for std::u16string).
inline std::string ToUtf8(const std::u16string& text) { return ToUtf8(std::u16string_view(text)); }

/// The UTF-8 bytes of NUL-terminated UTF-16 text; null gives empty bytes.
inline std::string ToUtf8(const char16_t* text) {
  return text ? ToUtf8(std::u16string_view(text)) : std::string();
}

/// The UTF-16 text of UTF-8 bytes; each maximal ill-formed subsequence becomes
/// one U+FFFD. The result is always a present string (empty for empty bytes),
/// ready for LoginWrapper::ServerSendToLoginSdk or any other HostString argument.
inline std::u16string FromUtf8(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  while (i < n) {
    const std::uint8_t lead = at(i);
    if (lead < 0x80) {
      text += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    // The length of the sequence and the range its second byte must lie in:
    // the narrowed ranges exclude overlong forms, surrogates and values above
    // U+10FFFF (Table 3-7 of the Unicode Standard).
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    std::uint32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      text += u'\xFFFD';  // a continuation byte or a byte that never starts a sequence
      ++i;
      continue;
    }
    std::size_t taken = 1;
    bool complete = true;
    for (; taken < length; ++taken) {
      if (i + taken >= n) {
        complete = false;
        break;
      }
      const std::uint8_t next = at(i + taken);
      const std::uint8_t min = taken == 1 ? low : 0x80;
      const std::uint8_t max = taken == 1 ? high : 0xBF;
      if (next < min || next > max) {
        complete = false;
        break;
      }
      c = (c << 6) | (next & 0x3F);
    }
    i += taken;  // an ill-formed prefix is replaced as one; its next byte starts anew
    if (!complete) {
      text += u'\xFFFD';
    } else if (c >= 0x10000) {
      c -= 0x10000;
      text += static_cast<char16_t>(0xD800 + (c >> 10));
      text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      text += static_cast<char16_t>(c);
    }
  }
  return text;
}

}  // namespace ZemLogin

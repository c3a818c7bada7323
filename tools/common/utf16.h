// UTF-16 <-> UTF-8 for the tools' console and wire texts.
#pragma once

#include <string>
#include <string_view>

namespace zemtools {

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Malformed sequences (bad lead or continuation bytes, overlong forms, encoded
// surrogates, values above U+10FFFF, truncated ends) each become one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace zemtools

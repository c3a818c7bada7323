// UTF-16 <-> UTF-8 for the tools' console and wire texts.
#pragma once

#include <string>
#include <string_view>

namespace zemtools {

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Each maximal ill-formed subsequence (a bad lead or continuation byte, an
// overlong form, an encoded surrogate, a value above U+10FFFF, a cut end) becomes
// one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace zemtools

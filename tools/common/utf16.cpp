// UTF-16 <-> UTF-8 for the tools: the public conversion helpers of the bridge's
// API, so a host and its tools agree on every byte.
#include "common/utf16.h"

#include "zemlogin/text.h"

namespace zemtools {

std::string Utf16ToUtf8(std::u16string_view text) { return ZemLogin::ToUtf8(text); }

std::u16string Utf8ToUtf16(std::string_view text) { return ZemLogin::FromUtf8(text); }

}  // namespace zemtools

// Checking that a text is exactly one JSON value, saying in plain words what is
// wrong and where. Iterative where input decides the depth, and bounded:
// nothing a command line holds can exhaust the stack or take more than time
// linear in its length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zemhost {

inline constexpr int kMaxLiteralDepth = 64;

// True when `text` is one JSON value (with no blanks around it). Otherwise
// false, `offset` at the first byte that is wrong and `why` in words, e.g.
// "alice is not a JSON value (a string needs double quotes)".
bool CheckJsonLiteral(std::string_view text, std::size_t& offset, std::string& why);

}  // namespace zemhost

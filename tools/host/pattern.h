// Matching printed lines against the patterns of Expect and Capture.
#pragma once

#include <string_view>

#include <json/value.h>

namespace zemhost {

// A glob: '*' matches any run of characters (also none), '?' exactly one; every
// other character matches itself.
bool GlobMatch(std::string_view pattern, std::string_view text);

// Whether `value` has every member of the object `pattern`: a string member is a
// glob for a string value, or for a number's decimal text; null matches a missing
// member or null; an object is matched member by member, recursively; any other
// value must be equal.
bool PatternMatches(const Json::Value& pattern, const Json::Value& value);

}  // namespace zemhost

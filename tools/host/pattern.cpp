// Glob and subset matching of JSON lines.
#include "host/pattern.h"

#include <string>

namespace zemhost {

// Decides whether a JSON line fits a pattern by walking the pattern's members, so extra members in
// the line are ignored. Strings are compared as globs, and nested objects lead back into
// PatternMatches through ValueMatches.
bool GlobMatch(std::string_view pattern, std::string_view text) {
  // Iterative matching with one backtrack point: linear in practice and never
  // exponential, whatever the pattern.
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      // The last star takes one more character and matching resumes behind it. For "a*c" and
      // "abcc" the star first takes "b", then "bc", and the final "c" matches.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

bool ValueMatches(const Json::Value& pattern, const Json::Value& value) {
  if (pattern.isNull()) return value.isNull();
  if (pattern.isString()) {
    if (value.isString()) return GlobMatch(pattern.asString(), value.asString());
    // Unsigned is tried first because values above the signed 64-bit maximum fit only there;
    // negative numbers fall to the next line.
    if (value.isUInt64()) return GlobMatch(pattern.asString(), std::to_string(value.asUInt64()));
    if (value.isInt64()) return GlobMatch(pattern.asString(), std::to_string(value.asInt64()));
    return false;
  }
  if (pattern.isObject()) return value.isObject() && PatternMatches(pattern, value);
  return pattern == value;
}

}  // namespace

bool PatternMatches(const Json::Value& pattern, const Json::Value& value) {
  if (!pattern.isObject() || !value.isObject()) return false;
  for (const std::string& key : pattern.getMemberNames()) {
    const Json::Value& want = pattern[key];
    if (!value.isMember(key)) {
      // A missing member is acceptable only when the pattern asks for null.
      if (!want.isNull()) return false;
      continue;
    }
    if (!ValueMatches(want, value[key])) return false;
  }
  return true;
}

}  // namespace zemhost

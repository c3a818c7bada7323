// One walk over an object's members, merged with a field table's sorted keys.
#include "zemauth/member_keys.h"

#include <algorithm>

namespace zemauth::reading {
namespace {

// key.compare(name), decided by the first byte where it can be: the keys of a
// record mostly differ there, and a call of memcmp costs more than the test.
int compareKey(std::string_view key, std::string_view name) noexcept {
  if (!key.empty() && !name.empty() && key.front() != name.front())
    return static_cast<unsigned char>(key.front()) < static_cast<unsigned char>(name.front()) ? -1
                                                                                              : 1;
  return key.compare(name);
}

}  // namespace

void locateMembers(const Json::Value& object, const std::string_view* sorted,
                   const std::uint8_t* fields, std::size_t count, const Json::Value** found,
                   std::string_view skipped) noexcept {
  std::fill(found, found + count, nullptr);
  if (count == 0 || !object.isObject()) return;
  // JsonCpp keeps an object's members in a tree ordered as std::string_view
  // orders their keys (bytes as unsigned, a prefix first): walking it beside
  // the sorted keys meets every wanted member on the way.
  // Counted rather than compared with end(): each comparison is a call into JsonCpp.
  std::size_t next = 0;
  Json::Value::const_iterator member = object.begin();
  for (Json::ArrayIndex left = object.size(); left != 0; --left, ++member) {
    const char* nameEnd = nullptr;
    const char* const nameBegin = member.memberName(&nameEnd);
    const std::string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
    // Keys before the name are not in the object.
    int comparison = 0;
    while ((comparison = compareKey(sorted[next], name)) < 0) {
      if (++next == count) return;
    }
    if (comparison != 0 || (!skipped.empty() && name == skipped)) continue;
    // The key, and the same key again where the table reads it twice.
    const Json::Value* const value = &*member;
    do {
      found[fields[next]] = value;
    } while (++next < count && sorted[next] == name);
    if (next == count) return;
  }
}

}  // namespace zemauth::reading

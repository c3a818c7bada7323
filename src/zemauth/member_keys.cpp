// One walk over an object's members, merged with a field table's sorted keys.
#include "zemauth/member_keys.h"

#include <algorithm>

namespace zemauth::reading {
namespace {

// std::string_view(key).compare(name) without measuring `key` first, decided
// by the first byte where it can be: a record's keys mostly differ there.
int compareKey(const char* key, std::string_view name) noexcept {
  if (!name.empty() && key[0] != name[0])
    return static_cast<unsigned char>(key[0]) < static_cast<unsigned char>(name[0]) ? -1 : 1;
  std::size_t i = 0;
  for (; i < name.size() && key[i] != '\0'; ++i) {
    const auto a = static_cast<unsigned char>(key[i]);
    const auto b = static_cast<unsigned char>(name[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (key[i] != '\0') return 1;      // the name is a prefix of the key
  return i == name.size() ? 0 : -1;  // the key is the name, or a prefix of it
}

}  // namespace

void locateMembers(const Json::Value& object, const char* const* keys, const std::uint8_t* order,
                   std::size_t count, const Json::Value** found,
                   std::string_view skipped) noexcept {
  std::fill(found, found + count, nullptr);
  if (count == 0 || !object.isObject()) return;
  // JsonCpp keeps an object's members in a tree ordered as std::string_view
  // orders their keys (bytes as unsigned, a prefix first): walking it beside
  // the sorted keys meets every wanted member on the way. The members are
  // counted rather than compared with end(): each comparison is a call into
  // JsonCpp.
  std::size_t next = 0;
  Json::Value::const_iterator member = object.begin();
  for (Json::ArrayIndex left = object.size(); left != 0; --left, ++member) {
    const char* nameEnd = nullptr;
    const char* const nameBegin = member.memberName(&nameEnd);
    const std::string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
    // Keys before the name are not in the object.
    int comparison = 0;
    while ((comparison = compareKey(keys[order[next]], name)) < 0) {
      if (++next == count) return;
    }
    if (comparison != 0 || (!skipped.empty() && name == skipped)) continue;
    // The key, and the same key again where the table reads it twice.
    const Json::Value* const value = &*member;
    do {
      found[order[next]] = value;
    } while (++next < count && compareKey(keys[order[next]], name) == 0);
    if (next == count) return;
  }
}

}  // namespace zemauth::reading

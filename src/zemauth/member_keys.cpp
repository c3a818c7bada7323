// One walk over an object's members, merged with a field table's sorted keys.
#include "zemauth/member_keys.h"

#include <algorithm>
#include <numeric>

namespace zemauth::reading {

MemberKeys::MemberKeys(std::vector<std::string_view> keys) : m_tableIndex(keys.size()) {
  std::iota(m_tableIndex.begin(), m_tableIndex.end(), std::size_t{0});
  std::stable_sort(m_tableIndex.begin(), m_tableIndex.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  m_sorted.reserve(keys.size());
  for (const std::size_t i : m_tableIndex) m_sorted.push_back(keys[i]);
}

void MemberKeys::locate(const Json::Value& object, const Json::Value** found) const noexcept {
  std::fill(found, found + size(), nullptr);
  if (!object.isObject()) return;
  // JsonCpp keeps an object's members in a tree ordered as std::string_view
  // orders their keys (bytes as unsigned, a prefix first): walking it beside
  // the sorted keys meets every wanted member on the way.
  std::size_t next = 0;
  const Json::Value::const_iterator end = object.end();
  for (Json::Value::const_iterator member = object.begin(); member != end && next < size();
       ++member) {
    const char* nameEnd = nullptr;
    const char* const nameBegin = member.memberName(&nameEnd);
    const std::string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
    // One comparison per step: keys before the name are not in the object.
    int order = 0;
    while (next < size() && (order = m_sorted[next].compare(name)) < 0) ++next;
    if (order != 0) continue;
    for (; next < size() && m_sorted[next] == name; ++next) found[m_tableIndex[next]] = &*member;
  }
}

}  // namespace zemauth::reading

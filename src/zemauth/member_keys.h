// Finding all the members a field table reads in one walk over an object.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <json/value.h>

namespace zemauth::reading {

// The payload members of one field table, in table order. A record reads a
// dozen members or more; looking each one up searches the object's key tree
// again, while the tree's own order (ascending byte order of the keys, the
// order this class sorts its keys in) lets one walk find them all.
class MemberKeys {
 public:
  // `keys` in table order; the same key may stand more than once.
  explicit MemberKeys(std::vector<std::string_view> keys);

  std::size_t size() const noexcept { return m_tableIndex.size(); }

  // Sets found[i] to the member of `object` whose key is the i-th key, or to
  // nullptr when it has none; `found` has room for size() pointers. Finds
  // exactly what findMember finds: null and every value that is not an object
  // have no members, and keys compare byte for byte.
  void locate(const Json::Value& object, const Json::Value** found) const noexcept;

 private:
  std::vector<std::string_view> m_sorted;  // the keys in ascending byte order
  std::vector<std::size_t> m_tableIndex;   // m_sorted[i] is key m_tableIndex[i]
};

}  // namespace zemauth::reading

// Finding all the members a field table reads in one walk over an object.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <json/value.h>

namespace zemauth::reading {

// A record reads a dozen members or more; looking each one up searches the
// object's key tree again, while the tree's own order (ascending byte order of
// the keys) lets one walk find them all, beside the table's keys in that order.

// Writes to order[0..count) the indices of `keys` in ascending byte order, keys
// that stand twice in table order. Made at compile time for each field table.
constexpr void sortKeys(const char* const* keys, std::size_t count, std::uint8_t* order) {
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = i;
    while (at > 0 && std::string_view(keys[i]) < std::string_view(keys[order[at - 1]])) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = static_cast<std::uint8_t>(i);
  }
}

template <std::size_t N>
constexpr std::array<std::uint8_t, N> keyOrder(const char* const* keys) {
  static_assert(N <= 256, "a field table's keys are counted in bytes");
  std::array<std::uint8_t, N> order{};
  sortKeys(keys, N, order.data());
  return order;
}

// Sets found[i] to the member of `object` whose key is keys[i], or to nullptr
// when it has none, for the `count` keys that `order` sorts (sortKeys). Finds
// exactly what findMember finds: null and every value that is not an object
// have no members, and keys compare byte for byte. A member named `skipped`
// (when not empty) is not found: its field reads as missing.
void locateMembers(const Json::Value& object, const char* const* keys, const std::uint8_t* order,
                   std::size_t count, const Json::Value** found,
                   std::string_view skipped = {}) noexcept;

}  // namespace zemauth::reading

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

// Writes to sorted[0..count) the `count` keys in ascending byte order, with
// their lengths, and to fields[0..count) the index in `keys` of each; keys
// that stand twice keep table order. Made at compile time for each field table.
constexpr void sortKeys(const char* const* keys, std::size_t count, std::string_view* sorted,
                        std::uint8_t* fields) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view key(keys[i]);
    std::size_t at = i;
    for (; at > 0 && key < sorted[at - 1]; --at) {
      sorted[at] = sorted[at - 1];
      fields[at] = fields[at - 1];
    }
    sorted[at] = key;
    fields[at] = static_cast<std::uint8_t>(i);
  }
}

// The keys of a field table of N members, sorted (sortKeys).
template <std::size_t N>
struct SortedKeys {
  std::array<std::string_view, N> keys{};
  std::array<std::uint8_t, N> fields{};
};

template <std::size_t N>
constexpr SortedKeys<N> keyOrder(const char* const* keys) {
  static_assert(N <= 256, "a field table's keys are counted in bytes");
  SortedKeys<N> sorted;
  sortKeys(keys, N, sorted.keys.data(), sorted.fields.data());
  return sorted;
}

// Sets found[fields[i]] to the member of `object` whose key is sorted[i], or
// to nullptr when it has none, for the `count` keys that sortKeys sorted. Finds
// exactly what findMember finds: null and every value that is not an object
// have no members, and keys compare byte for byte. A member named `skipped`
// (when not empty) is not found: its field reads as missing.
void locateMembers(const Json::Value& object, const std::string_view* sorted,
                   const std::uint8_t* fields, std::size_t count, const Json::Value** found,
                   std::string_view skipped = {}) noexcept;

}  // namespace zemauth::reading

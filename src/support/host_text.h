// HostText: a host's text inside the bridge, UTF-16 as hosts hand it over;
// absent (nullopt) is distinct from empty. The bridge's own type, so that the
// library's insides do not include the C++ layer hosts compile; it has the same
// representation as that layer's HostString, so the two convert freely.
#pragma once

#include <optional>
#include <string>

namespace ZemLogin {

using HostText = std::optional<std::u16string>;

}  // namespace ZemLogin

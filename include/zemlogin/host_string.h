// The host's string type: UTF-16 text that may be absent.
#pragma once

#include <optional>
#include <string>

namespace ZemLogin {

// A host string. Absent (std::nullopt) and empty are different values: operations
// that check their arguments treat both as "not present", but they are never
// confused when passed back to the host.
using HostString = std::optional<std::u16string>;

}  // namespace ZemLogin

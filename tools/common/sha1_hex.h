// SHA-1 as 40 lowercase hex digits, for the demo server's and the simulated SDK's tokens.
#pragma once

#include <string>
#include <string_view>

namespace zemtools {

std::string Sha1Hex(std::string_view bytes);

}  // namespace zemtools

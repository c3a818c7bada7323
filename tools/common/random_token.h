// Unpredictable hex tokens for the demo's codes, credentials and session tokens.
#pragma once

#include <cstddef>
#include <string>

namespace zemtools {

// `digits` random lowercase hex digits from the system's random device.
std::string RandomHex(std::size_t digits);
// `digits` random decimal digits (an SMS code).
std::string RandomDigits(std::size_t digits);

}  // namespace zemtools

// The simulated SDK's reading of the C strings it is handed.
#pragma once

#include <string>

namespace zemsim {

// A null pointer reads as the empty text.
inline std::string Text(const char* p) { return p ? std::string(p) : std::string(); }

}  // namespace zemsim

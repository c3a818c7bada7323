// Stable, non-secret identifiers derived from a text: the demo's provider ids,
// avatar names and union ids. The same text gives the same id on every run and
// platform; nothing here is a secret or a password digest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zemtools {

// `digits` lowercase hex digits (at most 64) derived from `text`.
std::string StableHex(std::string_view text, std::size_t digits);

}  // namespace zemtools

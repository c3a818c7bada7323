// Telling what an executable image is from its first bytes: ELF and PE, the
// two formats the bridge meets, whichever platform it runs on.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/platform.h"

namespace ZemLogin::platform {

// Bytes ClassifyImage needs at most from the start of a PE file (to its
// Machine field, with e_lfanew up to this bound).
inline constexpr std::size_t kImageHeaderBytes = 4096;

// Reads an ELF header (its class) or an MZ/PE header (its Machine field).
// `start` is the file's first bytes, as many as it has up to kImageHeaderBytes.
ImageKind ClassifyImage(std::string_view start);

}  // namespace ZemLogin::platform

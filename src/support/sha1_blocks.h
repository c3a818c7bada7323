// The SHA-1 compression of one 64-byte block into the five chaining values,
// in the portable form and with the processor's SHA instructions. SHA1 uses
// the second where there is one; the tests run each on the same vectors.
#pragma once

#include <cstdint>

namespace ZemLogin {
namespace sha1_blocks {

using Compress = void (*)(std::uint32_t hash[5], const unsigned char block[64]);

// Plain C++ for any processor.
void CompressPortable(std::uint32_t hash[5], const unsigned char block[64]);

// With the x86 SHA extensions (64-bit builds); null where this build or this
// processor has none.
Compress CompressWithShaInstructions();

}  // namespace sha1_blocks
}  // namespace ZemLogin

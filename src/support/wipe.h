// Overwriting secrets in memory before it is released.
#pragma once

#include <cstddef>

namespace ZemLogin {

// Zeroes `size` bytes at `bytes`. Volatile stores cannot be dropped as dead by
// the optimiser, even right before the memory is freed.
inline void Wipe(void* bytes, std::size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
  while (size--) *p++ = 0;
}

}  // namespace ZemLogin

// Overwriting secrets in memory before it is released.
#pragma once

#include <cstddef>
#include <cstring>

namespace ZemLogin {

// Zeroes `size` bytes at `bytes`, at the speed of an ordinary clear, in a way
// the optimiser cannot drop as dead, even right before the memory is freed or
// the frame holding it returns.
inline void Wipe(void* bytes, std::size_t size) {
#if defined(__GNUC__) || defined(__clang__)
  std::memset(bytes, 0, size);
  // An empty statement that the compiler must assume reads all memory through
  // `bytes`: the stores above stay, and stay before it.
  __asm__ __volatile__("" : : "r"(bytes) : "memory");
#else
  // Without that barrier: volatile stores, which are never dropped, one byte at a time.
  volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
  while (size--) *p++ = 0;
#endif
}

}  // namespace ZemLogin

// A counting global operator new, and malloc interposed to count JsonCpp's own
// allocations too. Both forward to glibc's allocator unchanged.
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

// A sanitizer brings its own allocator and replaces these functions itself;
// under one the counters stay at zero.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZEMLOGIN_BENCH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define ZEMLOGIN_BENCH_SANITIZED 1
#endif
#endif

namespace {

// Constant-initialised, so reading them never allocates or runs a guard.
thread_local std::uint64_t g_newCalls = 0;
thread_local std::uint64_t g_mallocCalls = 0;

void* CountedNew(std::size_t size) {
  ++g_newCalls;
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* CountedAlignedNew(std::size_t size, std::align_val_t align) {
  ++g_newCalls;
  const std::size_t alignment = static_cast<std::size_t>(align);
  if (size == 0) size = 1;
  size = (size + alignment - 1) / alignment * alignment;  // aligned_alloc wants a multiple
  for (;;) {
    if (void* p = std::aligned_alloc(alignment, size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

namespace zemlogin_bench {
std::uint64_t OperatorNewCalls() { return g_newCalls; }
std::uint64_t MallocCalls() { return g_mallocCalls; }
}  // namespace zemlogin_bench

#if !defined(ZEMLOGIN_BENCH_SANITIZED)

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return CountedAlignedNew(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return CountedAlignedNew(size, align);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if defined(__GLIBC__)
// glibc lets a program interpose malloc; the same allocator answers, so memory
// from either entry point may be freed through the other.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size) {
  ++g_mallocCalls;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  ++g_mallocCalls;
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  ++g_mallocCalls;
  return __libc_realloc(p, size);
}
}
#endif

#endif  // !ZEMLOGIN_BENCH_SANITIZED

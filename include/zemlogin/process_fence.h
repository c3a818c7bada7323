/// @file
/// @brief ZemLogin::detail process fences: a cheap fence for the frequent side
/// of a handshake, paid for by a costly one on the rare side.
#pragma once

#include <atomic>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

// Set under ThreadSanitizer, which does not see through a light fence: the
// counts that rely on one take the full fence there instead.
#if defined(__SANITIZE_THREAD__)
#define ZEMLOGIN_DETAIL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEMLOGIN_DETAIL_THREAD_SANITIZER 1
#endif
#endif

namespace ZemLogin {
namespace detail {

// A store-then-load handshake where one side runs on every event and the other
// only when something is replaced: the frequent side stores, orders the store
// only against the compiler (LightFence), then loads; the rare side stores, has
// every thread of the process pass a full barrier (HeavyFence), then loads. Each
// side then sees the other's store, or the other sees its own, as if both had
// fenced. Where the system has no such barrier, both sides fence in full.
#if defined(__linux__) && defined(SYS_membarrier)
// The commands of membarrier(2), fixed by the kernel's interface.
constexpr int kMembarrierPrivateExpedited = 1 << 3;
constexpr int kMembarrierRegisterPrivateExpedited = 1 << 4;
#endif

// Whether HeavyFence is a barrier on every thread of the process. Decided once,
// before the first light fence relies on it. Not on Windows: there
// FlushProcessWriteBuffers would serve, but Wine, where the Windows builds are
// tested and also run, makes it do nothing.
inline bool HasProcessFence() noexcept {
#if defined(__linux__) && defined(SYS_membarrier)
  static const bool registered =
      syscall(SYS_membarrier, kMembarrierRegisterPrivateExpedited, 0, 0) == 0;
  return registered;
#else
  return false;
#endif
}

// The frequent side's fence: orders the store before it against the load after
// it, for a thread that then runs HeavyFence.
inline void LightFence() noexcept {
  if (HasProcessFence()) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
  } else {
    std::atomic_thread_fence(std::memory_order_seq_cst);
  }
}

// The rare side's fence: once it returns, every thread of the process has
// passed a full barrier since it was called. Costs a few microseconds
// (membarrier(2) on Linux).
inline void HeavyFence() noexcept {
#if defined(__linux__) && defined(SYS_membarrier)
  // Once registered, the command only fails on arguments it does not know.
  if (HasProcessFence() && syscall(SYS_membarrier, kMembarrierPrivateExpedited, 0, 0) == 0) return;
#endif
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

}  // namespace detail
}  // namespace ZemLogin

/// @file
/// @brief ZemLogin::SubscriptionLock, the lock that serialises changes to an owner's events.
#pragma once

#include <atomic>
#include <mutex>

namespace ZemLogin {

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
// libstdc++ without a thread layer (MinGW's win32 thread model before GCC 13)
// has no std::mutex. Changes to a subscriber list are short and rare, and a
// raise never takes the lock, so a spinning lock serves as well there.
class SubscriptionLock {
 public:
  void lock() noexcept {
    while (busy_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() noexcept { busy_.clear(std::memory_order_release); }

 private:
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
};
#else
/// The lock that serialises subscribing to and unsubscribing from the events of
/// one owner: std::mutex, or a spinning lock of the same interface where the
/// standard library has no threads (MinGW's win32 thread model).
using SubscriptionLock = std::mutex;
#endif

}  // namespace ZemLogin

// RaiseGrace: the raises of one wrapper's handlers in progress, counted so that
// whoever replaced a handler can wait until no raise may still call the old one.
#pragma once

#include <atomic>
#include <thread>

#include "platform/platform.h"
#include "zemlogin/striped_count.h"

namespace ZemLogin {

// A raise counts itself, before it reads a handler, in the generation current
// when it begins; a generation is a striped count, so SDK threads raising at
// once write no cache line in common. Waiting makes the other generation
// current and then waits until each stripe of the previous one has been seen
// idle. A raise that read a handler replaced before the wait began was counted
// in the previous generation (the count comes first, and a raise's light fence
// pairs with the wait's HeavyFence); raises that begin later count in the new
// one, so the wait ends after the raises it must outlast, however busy the
// SDK's threads are. Waits take turns, each on a generation of its own.
class RaiseGrace {
 public:
  using Entry = detail::StripedCount::Entry;

  RaiseGrace() = default;
  RaiseGrace(const RaiseGrace&) = delete;
  RaiseGrace& operator=(const RaiseGrace&) = delete;

  // Counts a raise on the calling thread; end it with Leave.
  Entry Enter() const noexcept {
    return m_generations[m_current.load(std::memory_order_acquire)].Enter(platform::ThreadNumber());
  }
  static void Leave(const Entry& entry) noexcept { detail::StripedCount::Leave(entry); }

  // Returns once every raise that began before the call has ended. Must not be
  // called inside a raise of the same wrapper: it would wait for itself.
  void AwaitRaisesInProgress() const noexcept {
    // Replacing is rare and a wait short: turns are taken on a flag.
    while (m_waiting.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
    const unsigned previous = m_current.load(std::memory_order_relaxed);
    m_current.store(previous ^ 1u);  // sequentially consistent: see the class comment
    // A raise not yet counted in the previous generation now reads the new handler.
    detail::HeavyFence();
    detail::StripedCount::Stripes unseen = detail::StripedCount::kEveryStripe;
    while ((unseen = m_generations[previous].Busy(unseen)) != 0) std::this_thread::yield();
    m_waiting.store(false, std::memory_order_release);
  }

 private:
  mutable std::atomic<bool> m_waiting{false};
  mutable std::atomic<unsigned> m_current{0};
  detail::StripedCount m_generations[2];
};

}  // namespace ZemLogin

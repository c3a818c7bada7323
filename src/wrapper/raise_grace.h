// RaiseGrace: the raises of one wrapper's handlers in progress, counted so that
// whoever replaced a handler can wait until no raise may still call the old one.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/platform.h"
#include "zemlogin/striped_count.h"

namespace ZemLogin {

// A raise counts itself, before it reads a handler, in the generation current
// when it begins, and is counted once that generation is still current after
// its count; a generation is a striped count, so SDK threads raising at
// once write no cache line in common. Waiting makes the other generation
// current and then waits until each stripe of the previous one has been seen
// idle. A raise that read a handler replaced before the wait began was counted
// in the previous generation (the count comes first, and a raise's light fence
// pairs with the wait's HeavyFence); raises that begin later count in the new
// one, so the wait ends after the raises it must outlast, however busy the
// SDK's threads are. Waits take turns, each on a generation of its own.
//
// `Pause` is called by a raise between reading the current generation and
// counting in it: the bridge's does nothing; a test holds a raise there.
struct NoPause {
  static void BetweenReadAndCount() noexcept {}
};

template <class Pause = NoPause>
class BasicRaiseGrace {
 public:
  using Entry = detail::StripedCount::Entry;

  BasicRaiseGrace() = default;
  BasicRaiseGrace(const BasicRaiseGrace&) = delete;
  BasicRaiseGrace& operator=(const BasicRaiseGrace&) = delete;

  // Counts a raise on the calling thread; end it with Leave.
  Entry Enter() const noexcept {
    const std::uint32_t number = platform::ThreadNumber();
    for (;;) {
      const unsigned current = m_current.load(std::memory_order_acquire);
      Pause::BetweenReadAndCount();
      const Entry entry = m_generations[current].Enter(number);
      // Still current after the count's fence: the next wait, which makes the
      // other generation current, looks at this count. Not current: waits came
      // between the two loads, and the one after them would look at the other
      // generation only, so the raise counts again where that one looks.
      if (m_current.load(std::memory_order_acquire) == current) return entry;
      detail::StripedCount::Leave(entry);
    }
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

using RaiseGrace = BasicRaiseGrace<>;

}  // namespace ZemLogin

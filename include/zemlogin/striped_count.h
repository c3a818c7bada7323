/// @file
/// @brief ZemLogin::detail::StripedCount, a count of calls in progress that threads keep apart.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "zemlogin/process_fence.h"

namespace ZemLogin {
namespace detail {

// The calling thread's number. Threads are numbered from 1 in the order they
// first ask, so the few threads an SDK delivers on land on different stripes.
// Plain numbers, never reused, so a thread has nothing to destroy at its exit
// (a MinGW module must not destroy thread_local objects there).
inline std::uint32_t ThreadNumber() noexcept {
  static std::atomic<std::uint32_t> numbered{0};
  thread_local std::uint32_t number = 0;
  if (number == 0) number = numbered.fetch_add(1, std::memory_order_relaxed) + 1;
  return number;
}

// Calls in progress (raises of an event, callbacks inside a sink), counted so
// that threads entering at once write no cache line in common: one count per
// stripe of threads, each on a line of its own. A thread always counts on the
// same stripe (picked when it first counts), so a stripe at zero has no call
// in progress on any of its threads. The first thread to count on a stripe
// owns it, and so does a later thread that is given its number once it has
// ended: only the owner changes the stripe's own count, so it enters and leaves
// with plain stores and a light fence (process_fence.h); the other threads of
// the stripe share a second count. Whoever changes the state the calls read
// and then looks at the counts runs HeavyFence between the two.
class StripedCount {
 public:
  static constexpr std::size_t kStripes = 16;
  // A set of stripes, one bit each.
  using Stripes = std::uint32_t;
  static constexpr Stripes kEveryStripe = (Stripes{1} << kStripes) - 1;

 private:
  struct alignas(64) Stripe {
    std::atomic<std::uint32_t> owner{0};  // the owning thread's number; 0 until one counts
    std::atomic<std::uint32_t> owned{0};  // the owner's calls in progress
    std::atomic<std::uint32_t> shared{0};
  };

 public:
  // One call counted by Enter, to hand to Leave.
  class Entry {
   public:
    Entry(Stripe& stripe, std::uint32_t before, bool owned)
        : stripe_(stripe), before_(before), owned_(owned) {}

   private:
    friend class StripedCount;
    Stripe& stripe_;
    std::uint32_t before_;
    bool owned_;
  };

  StripedCount() : stripes_(new Stripe[kStripes]) {}
  StripedCount(const StripedCount&) = delete;
  StripedCount& operator=(const StripedCount&) = delete;

  // Counts a call on the calling thread's stripe, ordered before the loads
  // that follow it: a call counted before it reads shared state is seen by a
  // thread that changed that state, ran HeavyFence and then looks at the
  // counts (Busy); a call not seen there reads the changed state.
  Entry Enter() const noexcept { return Enter(ThreadNumber()); }
  // As above, for a thread numbered by another scheme that also gives every
  // living thread a number of its own (the bridge's own numbers are given
  // back when a thread ends, so a later thread takes over its stripes).
  Entry Enter(std::uint32_t number) const noexcept {
    Stripe& stripe = stripes_[number % kStripes];
    std::uint32_t owner = stripe.owner.load(std::memory_order_relaxed);
    if (owner == 0 && stripe.owner.compare_exchange_strong(owner, number)) owner = number;
    if (owner == number) {
#if defined(ZEMLOGIN_DETAIL_THREAD_SANITIZER)
      return Entry(stripe, stripe.owned.fetch_add(1), true);
#else
      const std::uint32_t before = stripe.owned.load(std::memory_order_relaxed);
      stripe.owned.store(before + 1, std::memory_order_relaxed);
      LightFence();
      return Entry(stripe, before, true);
#endif
    }
    stripe.shared.fetch_add(1);
    return Entry(stripe, 0, false);
  }
  // Ends the call Enter counted; what the call read is read before the count drops.
  static void Leave(const Entry& entry) noexcept {
    if (entry.owned_) {
      entry.stripe_.owned.store(entry.before_, std::memory_order_release);
    } else {
      entry.stripe_.shared.fetch_sub(1, std::memory_order_release);
    }
  }

  // Of the stripes in `unseen`, those with a call in progress right now. Once
  // every stripe has been seen at zero after a change and a HeavyFence that
  // followed it, no call that began before the change is still in progress.
  Stripes Busy(Stripes unseen) const noexcept {
    for (std::size_t i = 0; i < kStripes; ++i) {
      const Stripes bit = Stripes{1} << i;
      if ((unseen & bit) && stripes_[i].owned.load() == 0 && stripes_[i].shared.load() == 0) {
        unseen &= ~bit;
      }
    }
    return unseen;
  }

 private:
  std::unique_ptr<Stripe[]> stripes_;
};

}  // namespace detail
}  // namespace ZemLogin

/// @file
/// @brief ZemLogin::detail::StripedCount, a count of calls in progress that threads keep apart.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ZemLogin {
namespace detail {

// Calls in progress (raises of an event, callbacks inside a sink), counted so
// that threads entering at once write no cache line in common: one count per
// stripe of threads, each on a line of its own. A thread always counts on the
// same stripe (picked when it first counts), so a stripe at zero has no call
// in progress on any of its threads.
class StripedCount {
 public:
  static constexpr std::size_t kStripes = 16;
  // A set of stripes, one bit each.
  using Stripes = std::uint32_t;
  static constexpr Stripes kEveryStripe = (Stripes{1} << kStripes) - 1;

  StripedCount() : stripes_(new Stripe[kStripes]) {}
  StripedCount(const StripedCount&) = delete;
  StripedCount& operator=(const StripedCount&) = delete;

  // Counts a call on the calling thread's stripe and returns that count, for
  // Leave. Sequentially consistent, so a call counted before it reads shared
  // state is seen by a thread that changed that state and then looks at the
  // counts (Busy).
  std::atomic<std::uint32_t>& Enter() const noexcept {
    std::atomic<std::uint32_t>& count = stripes_[ThreadStripe()].count;
    count.fetch_add(1);
    return count;
  }
  // Ends the call Enter counted; what the call read is read before the count drops.
  static void Leave(std::atomic<std::uint32_t>& count) noexcept {
    count.fetch_sub(1, std::memory_order_release);
  }

  // Of the stripes in `unseen`, those with a call in progress right now. Once
  // every stripe has been seen at zero after a change, no call that began
  // before the change is still in progress.
  Stripes Busy(Stripes unseen) const noexcept {
    for (std::size_t i = 0; i < kStripes; ++i) {
      const Stripes bit = Stripes{1} << i;
      if ((unseen & bit) && stripes_[i].count.load() == 0) unseen &= ~bit;
    }
    return unseen;
  }

 private:
  struct alignas(64) Stripe {
    std::atomic<std::uint32_t> count{0};
  };

  // Threads are numbered in the order they first count, so the few threads an
  // SDK delivers on land on different stripes. Plain numbers, so a thread has
  // nothing to destroy at its exit; 0 until the thread first counts.
  static std::size_t ThreadStripe() noexcept {
    static std::atomic<std::uint32_t> numbered{0};
    thread_local std::uint32_t number = 0;
    if (number == 0) number = numbered.fetch_add(1, std::memory_order_relaxed) + 1;
    return number % kStripes;
  }

  std::unique_ptr<Stripe[]> stripes_;
};

}  // namespace detail
}  // namespace ZemLogin

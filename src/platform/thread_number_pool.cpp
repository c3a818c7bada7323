// One bit per reusable number, set while a thread holds it; numbers beyond
// those come from a plain count.
#include "platform/thread_number_pool.h"

#include <atomic>
#include <cstddef>

#include "platform/platform.h"

namespace ZemLogin::platform {
namespace {

constexpr std::size_t kWordBits = 64;
constexpr std::size_t kWords = kReusedThreadNumbers / kWordBits;
static_assert(kReusedThreadNumbers % kWordBits == 0, "whole words of numbers");

std::atomic<std::uint64_t> g_taken[kWords];
std::atomic<std::uint32_t> g_beyond{kReusedThreadNumbers};

}  // namespace

std::uint32_t TakeThreadNumber() noexcept {
  for (std::size_t word = 0; word < kWords; ++word) {
    std::uint64_t taken = g_taken[word].load(std::memory_order_relaxed);
    while (taken != ~std::uint64_t{0}) {
      const std::uint64_t lowestFree = ~taken & (taken + 1);
      if (g_taken[word].compare_exchange_weak(taken, taken | lowestFree, std::memory_order_acquire,
                                              std::memory_order_relaxed)) {
        const auto bit = static_cast<std::uint32_t>(__builtin_ctzll(lowestFree));
        return static_cast<std::uint32_t>(word * kWordBits) + bit + 1;
      }
    }
  }
  return g_beyond.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GiveBackThreadNumber(std::uint32_t number) noexcept {
  if (number == 0 || number > kReusedThreadNumbers) return;
  const std::uint32_t bit = number - 1;
  g_taken[bit / kWordBits].fetch_and(~(std::uint64_t{1} << (bit % kWordBits)),
                                     std::memory_order_release);
}

}  // namespace ZemLogin::platform

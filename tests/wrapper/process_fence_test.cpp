// Process fences: the light fence of a frequent path and the heavy fence of a
// rare one keep the store-then-load handshake of the raise counts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "zemlogin/process_fence.h"

namespace ZemLogin::testing {
namespace {

// Spins a while before yielding: both sides must leave the start close
// together for their stores and loads to overlap, and a machine with fewer
// cores than threads must still let the round's starter run.
void AwaitRound(const std::atomic<std::uint32_t>& round, std::uint32_t r) {
  for (int spins = 0; round.load(std::memory_order_acquire) != r; ++spins) {
    if (spins > 4096) std::this_thread::yield();
  }
}

// Store buffering: each side stores its flag, fences, and loads the other's.
// Without the pair of fences both loads may miss both stores; with them at
// least one side sees the other.
TEST(ProcessFenceTest, OneSideAlwaysSeesTheOthersStore) {
  constexpr std::uint32_t kRounds = 20000;
  std::atomic<std::uint32_t> round{0};
  std::atomic<std::uint32_t> done{0};
  std::atomic<int> light{0};
  std::atomic<int> heavy{0};
  int lightSaw = 0;
  int heavySaw = 0;
  std::uint32_t bothMissed = 0;

  std::thread frequent([&] {
    for (std::uint32_t r = 1; r <= kRounds; ++r) {
      AwaitRound(round, r);
      light.store(1, std::memory_order_relaxed);
      detail::LightFence();
      lightSaw = heavy.load(std::memory_order_relaxed);
      done.fetch_add(1, std::memory_order_acq_rel);
    }
  });
  std::thread rare([&] {
    for (std::uint32_t r = 1; r <= kRounds; ++r) {
      AwaitRound(round, r);
      heavy.store(1, std::memory_order_relaxed);
      detail::HeavyFence();
      heavySaw = light.load(std::memory_order_relaxed);
      done.fetch_add(1, std::memory_order_acq_rel);
    }
  });
  for (std::uint32_t r = 1; r <= kRounds; ++r) {
    light.store(0, std::memory_order_relaxed);
    heavy.store(0, std::memory_order_relaxed);
    round.store(r, std::memory_order_release);
    while (done.load(std::memory_order_acquire) != 2 * r) std::this_thread::yield();
    if (lightSaw == 0 && heavySaw == 0) ++bothMissed;
  }
  frequent.join();
  rare.join();
  EXPECT_EQ(bothMissed, 0u) << "of " << kRounds << " rounds";
}

}  // namespace
}  // namespace ZemLogin::testing

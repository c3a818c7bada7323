// The wait for raises in progress: a raise held between reading the current
// generation and counting in it, while a wait comes and goes, is still waited
// for by the next wait.
#include "wrapper/raise_grace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace ZemLogin::testing {
namespace {

// Holds the first raise that comes by between its two steps until let go.
struct HeldPause {
  static inline std::atomic<bool> armed{false};
  static inline std::atomic<bool> holding{false};
  static inline std::atomic<bool> release{false};

  static void BetweenReadAndCount() noexcept {
    if (!armed.exchange(false)) return;
    holding = true;
    while (!release.load()) std::this_thread::yield();
  }
};

using Grace = BasicRaiseGrace<HeldPause>;

bool ReturnsWithin(std::atomic<bool>& returned, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!returned.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return returned.load();
}

TEST(RaiseGraceTest, ARaiseThatReadTheGenerationBeforeAWaitIsWaitedForByTheNextWait) {
  Grace grace;
  HeldPause::armed = true;
  std::atomic<bool> counted{false};
  std::atomic<bool> finish{false};
  std::thread raise([&] {
    const Grace::Entry entry = grace.Enter();
    counted = true;  // a handler read from here on may be called
    while (!finish.load()) std::this_thread::yield();
    Grace::Leave(entry);
  });
  while (!HeldPause::holding.load()) std::this_thread::yield();

  // Not counted yet: this wait has nothing to wait for. What it replaced is
  // never read by the raise, which reads handlers only once counted.
  grace.AwaitRaisesInProgress();
  HeldPause::release = true;
  while (!counted.load()) std::this_thread::yield();

  // The raise is counted now and may hold a handler this wait is for.
  std::atomic<bool> waited{false};
  std::thread wait([&] {
    grace.AwaitRaisesInProgress();
    waited = true;
  });
  EXPECT_FALSE(ReturnsWithin(waited, std::chrono::milliseconds(200)))
      << "the wait returned while a raise counted before it was in progress";
  finish = true;
  EXPECT_TRUE(ReturnsWithin(waited, std::chrono::seconds(30)));
  raise.join();
  wait.join();
}

TEST(RaiseGraceTest, AWaitOutlastsRaisesAndRaisesAfterItDoNotHoldIt) {
  RaiseGrace grace;
  const RaiseGrace::Entry first = grace.Enter();
  std::atomic<bool> waited{false};
  std::thread wait([&] {
    grace.AwaitRaisesInProgress();
    waited = true;
  });
  EXPECT_FALSE(ReturnsWithin(waited, std::chrono::milliseconds(100)));
  // A raise that begins while the wait runs counts where the wait does not look.
  std::thread later([&] {
    const RaiseGrace::Entry entry = grace.Enter();
    RaiseGrace::Leave(entry);
  });
  later.join();
  RaiseGrace::Leave(first);
  EXPECT_TRUE(ReturnsWithin(waited, std::chrono::seconds(30)));
  wait.join();
}

}  // namespace
}  // namespace ZemLogin::testing

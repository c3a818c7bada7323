// Thread numbers: one per living thread, and an ended thread's number passed to
// the next thread that asks.
#include "platform/platform.h"
#include "platform/thread_number_pool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace ZemLogin::platform {
namespace {

std::uint32_t NumberOfANewThread() {
  std::uint32_t number = 0;
  std::thread([&] { number = ThreadNumber(); }).join();
  return number;
}

TEST(ThreadNumber, StaysTheSameForTheThreadsLife) {
  const std::uint32_t number = ThreadNumber();
  EXPECT_NE(number, 0u);
  EXPECT_EQ(ThreadNumber(), number);
}

TEST(ThreadNumber, AnEndedThreadsNumberGoesToTheNextThread) {
  const std::uint32_t first = NumberOfANewThread();
  ASSERT_NE(first, 0u);
  // Nothing else takes a number in between: the next thread gets the lowest
  // free, which is the one the ended thread gave back.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NumberOfANewThread(), first);
}

TEST(ThreadNumber, LivingThreadsHoldNumbersOfTheirOwn) {
  constexpr int kThreads = 8;
  const std::uint32_t mine = ThreadNumber();
  std::vector<std::uint32_t> numbers(kThreads);
  std::vector<std::thread> threads;
  int arrived = 0;
  std::mutex lock;
  std::condition_variable allThere;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      numbers[i] = ThreadNumber();
      std::unique_lock<std::mutex> guard(lock);
      ++arrived;
      allThere.notify_all();
      // Each holds its number until every one has taken its own.
      allThere.wait(guard, [&] { return arrived == kThreads; });
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::set<std::uint32_t> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads));
  EXPECT_EQ(distinct.count(0u), 0u);
  EXPECT_EQ(distinct.count(mine), 0u);
  // All ended: numbers stay as few as the threads alive.
  EXPECT_LE(NumberOfANewThread(), *distinct.rbegin());
}

TEST(ThreadNumberPool, GivesTheLowestFreeAndBeyondItsRangeNumbersOnce) {
  std::vector<std::uint32_t> taken;
  std::uint32_t number = 0;
  do {
    number = TakeThreadNumber();
    taken.push_back(number);
  } while (number <= kReusedThreadNumbers);
  // The range is used up: what follows counts on, and is never given again.
  const std::uint32_t beyond = TakeThreadNumber();
  EXPECT_GT(beyond, number);
  GiveBackThreadNumber(number);
  GiveBackThreadNumber(beyond);
  GiveBackThreadNumber(0);
  EXPECT_GT(TakeThreadNumber(), beyond);

  // Given back, the lowest of the range comes first again.
  const std::uint32_t middle = taken[taken.size() / 2];
  const std::uint32_t low = taken.front();
  GiveBackThreadNumber(middle);
  GiveBackThreadNumber(low);
  EXPECT_EQ(TakeThreadNumber(), low);
  EXPECT_EQ(TakeThreadNumber(), middle);
  for (const std::uint32_t held : taken) GiveBackThreadNumber(held);
}

}  // namespace
}  // namespace ZemLogin::platform

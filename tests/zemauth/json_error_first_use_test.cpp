// Several threads reaching the shared missing-payload error first, at once. Its own
// binary, so that nothing else has touched the error before.
#include "zemauth/auth_error.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(AuthErrorFirstUse, ConcurrentFirstUseSeesOneInitialisedValue) {
  constexpr int kThreads = 16;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::int32_t> codes(kThreads, 0);
  std::vector<std::string> descriptions(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      const zemauth::AuthError error = zemauth::AuthError::Json_Error();
      codes[i] = error.code();
      descriptions[i] = error.description();
    });
  }
  while (ready.load() < kThreads) std::this_thread::yield();
  go.store(true);
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE("thread " + std::to_string(i));
    EXPECT_EQ(codes[i], 12);
    EXPECT_EQ(descriptions[i], "JSON\xE6\xA0\xBC\xE5\xBC\x8F\xE9\x94\x99\xE8\xAF\xAF");
  }
}

}  // namespace

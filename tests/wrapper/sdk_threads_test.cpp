// The wrapper against an SDK whose own threads call the sink in a loop from
// Init until Release: handlers on those threads that re-initialise, query or
// destroy the wrapper, and host threads that install and remove handlers
// meanwhile. Written for the sanitizer builds as much as for the plain one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "fake_module_system.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "wrapper/c_interface.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

constexpr int kSdkThreads = 4;
constexpr const char* kLoginResult =
    R"({"op_cmd":"1","login_res":{"uiaction":"0","uid":"7","vqid":"8","context":"UP_Login"}})";
constexpr const char* kLogLine = "line";

// Waits, within a generous bound, until `done()` holds.
template <class Done>
bool Eventually(Done&& done) {
  for (int i = 0; i < 30000 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

// Read once the SDK's threads have stopped.
int LinesWith(const FakeModuleSystem& modules, const char16_t* part) {
  int count = 0;
  for (const std::u16string& line : modules.debugLines) {
    if (line.find(part) != std::u16string::npos) ++count;
  }
  return count;
}

bool Init(zemlogin_wrapper* handle) {
  const std::u16string version = u"1.0", appId = u"appid", appKey = u"appkey";
  return zemlogin_init_wrapper(handle, version.data(), version.size(), appId.data(), appId.size(),
                               appKey.data(), appKey.size(), 0, 0) == 1;
}

// The SDK's threads of a wrapper about to be bound: each round one login
// result, then one log line.
void StartSdkThreadsAtInit() { sdkdouble_set_native_threads(kSdkThreads, kLoginResult, kLogLine); }

std::int64_t SdkThreadCalls() {
  return sdkdouble_native_sink_calls(sdkdouble::kSinkSendToApp) +
         sdkdouble_native_sink_calls(sdkdouble::kSinkCallbackLog);
}

// ---- A handler that initialises its wrapper, and one that reads why ----

struct InitAttempts {
  zemlogin_wrapper* handle = nullptr;
  std::atomic<int> made{0};
  std::atomic<int> notRefused{0};
  std::atomic<int> reads{0};
  std::atomic<int> oddReads{0};  // a result no initialisation of this test leaves
};

// Cycles through arguments a refusal must not depend on: complete ones, an
// absent version and a count no string can have.
std::int32_t InitialiseFromInside(void* user, const zemlogin_char16*, size_t, std::int32_t,
                                  const zemlogin_char16*, size_t, const zemlogin_char16*, size_t,
                                  const zemlogin_char16*, size_t) {
  auto& attempts = *static_cast<InitAttempts*>(user);
  const int attempt = attempts.made.fetch_add(1);
  const std::u16string text = u"x";
  const zemlogin_char16* version = attempt % 3 == 1 ? nullptr : text.data();
  const size_t versionLength = attempt % 3 == 2 ? SIZE_MAX : text.size();
  if (zemlogin_init_wrapper(attempts.handle, version, versionLength, text.data(), text.size(),
                            text.data(), text.size(), 0, 0) != 0) {
    ++attempts.notRefused;
  }
  return ZEMLOGIN_HANDLED;
}

std::int32_t ReadLastInitResult(void* user, const zemlogin_char16*, size_t) {
  auto& attempts = *static_cast<InitAttempts*>(user);
  zemlogin_init_result result;
  const std::int32_t step = zemlogin_get_last_init_result(attempts.handle, &result);
  // Before the host's initialisation returns, no result yet; then its own or a refusal's.
  const bool known = step == ZEMLOGIN_INIT_NOT_RUN || step == ZEMLOGIN_INIT_SUCCEEDED ||
                     step == ZEMLOGIN_INIT_REFUSED_INSIDE_CALLBACK;
  if (!known || step != result.step || (step != ZEMLOGIN_INIT_NOT_RUN && result.summaryLength == 0))
    ++attempts.oddReads;
  ++attempts.reads;
  zemlogin_string_free(result.path);
  zemlogin_string_free(result.errorText);
  zemlogin_string_free(result.summary);
  return ZEMLOGIN_HANDLED;
}

TEST(SdkThreadsTest, AnInitialisationFromHandlersOnSdkThreadsIsRefusedBeforeItWritesAnything) {
  SdkDoubleReset reset;
  StartSdkThreadsAtInit();
  const auto modules = PlatformWithDouble();
  zemlogin_wrapper handle(modules);
  InitAttempts attempts;
  attempts.handle = &handle;
  zemlogin_set_login_success_handler(&handle, &InitialiseFromInside, &attempts);
  zemlogin_set_sdk_log_msg_handler(&handle, &ReadLastInitResult, &attempts);
  ASSERT_TRUE(Init(&handle));
  // Refusals go on after the host's initialisation returned: the last result is theirs.
  const int madeAtInit = attempts.made.load();
  ASSERT_TRUE(Eventually([&] { return attempts.made.load() >= madeAtInit + 30; }));
  zemlogin_dispose(&handle);  // Release joins the SDK's threads

  const int made = attempts.made.load();
  EXPECT_EQ(attempts.notRefused.load(), 0);
  EXPECT_GT(attempts.reads.load(), 0);
  EXPECT_EQ(attempts.oddReads.load(), 0);
  EXPECT_EQ(LinesWith(*modules, u"refused inside a callback"), made) << "one line per refusal";
  EXPECT_EQ(LinesWith(*modules, u"contained"), 0);
  EXPECT_EQ(sdkdouble_created_objects(), 1) << "no refused call bound anything";
  zemlogin_init_result last;
  EXPECT_EQ(zemlogin_get_last_init_result(&handle, &last), ZEMLOGIN_INIT_REFUSED_INSIDE_CALLBACK);
  EXPECT_GT(last.summaryLength, 0u);
  EXPECT_EQ(last.pathLength, 0u) << "a refusal tried no library";
  zemlogin_string_free(last.path);
  zemlogin_string_free(last.errorText);
  zemlogin_string_free(last.summary);
}

// ---- A handler that queries while the host disposes and binds again ----

struct Queries {
  zemlogin_wrapper* handle = nullptr;
  std::atomic<int> made{0};
  std::atomic<int> wrong{0};
};

std::int32_t QueryFromInside(void* user, const zemlogin_char16*, size_t) {
  auto& queries = *static_cast<Queries*>(user);
  size_t length = 0;
  zemlogin_char16* token = zemlogin_get_web_token(queries.handle, &length);
  // The SDK's answer while bound; empty once the host's dispose has begun.
  const std::u16string answer = token ? std::u16string(token, length) : u"<null>";
  if (answer != u"token" && !answer.empty()) ++queries.wrong;
  zemlogin_string_free(token);
  ++queries.made;
  return ZEMLOGIN_HANDLED;
}

TEST(SdkThreadsTest, QueriesOnSdkThreadsMeetDisposeAndReinitialiseWithoutARace) {
  SdkDoubleReset reset;
  StartSdkThreadsAtInit();
  sdkdouble_set_text_result(sdkdouble::kGetWebToken, "token");
  const int live = sdkdouble_live_objects();
  zemlogin_wrapper handle(PlatformWithDouble());
  Queries queries;
  queries.handle = &handle;
  zemlogin_set_sdk_log_msg_handler(&handle, &QueryFromInside, &queries);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Init(&handle));
    const int before = queries.made.load();
    ASSERT_TRUE(Eventually([&] { return queries.made.load() >= before + 10; }));
    if (round % 2 == 0) zemlogin_dispose(&handle);  // else the next initialisation disposes
  }
  zemlogin_dispose(&handle);
  EXPECT_EQ(queries.wrong.load(), 0);
  EXPECT_EQ(sdkdouble_live_objects(), live);
}

// ---- Host threads that install and remove handlers meanwhile ----

std::int32_t CountLogLine(void* user, const zemlogin_char16*, size_t) {
  ++*static_cast<std::atomic<std::int64_t>*>(user);
  return ZEMLOGIN_HANDLED;
}

std::int32_t CountLogin(void* user, const zemlogin_char16*, size_t, std::int32_t,
                        const zemlogin_char16*, size_t, const zemlogin_char16*, size_t,
                        const zemlogin_char16*, size_t) {
  ++*static_cast<std::atomic<std::int64_t>*>(user);
  return ZEMLOGIN_HANDLED;
}

TEST(SdkThreadsTest, HandlersInstalledAndRemovedOnHostThreadsMeetSdkThreadsSafely) {
  SdkDoubleReset reset;
  StartSdkThreadsAtInit();
  const auto modules = PlatformWithDouble();
  zemlogin_wrapper handle(modules);
  std::atomic<std::int64_t> logLines{0};
  zemlogin_set_sdk_log_msg_handler(&handle, &CountLogLine, &logLines);
  ASSERT_TRUE(Init(&handle));

  // Two host threads replace and remove the login handler over and over, each
  // with a counter of its own.
  constexpr int kHostThreads = 2;
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::atomic<std::int64_t> logins[kHostThreads] = {};
  std::vector<std::thread> hosts;
  for (int h = 0; h < kHostThreads; ++h) {
    hosts.emplace_back([&, h] {
      while (!stop.load()) {
        zemlogin_set_login_success_handler(&handle, &CountLogin, &logins[h]);
        std::this_thread::yield();
        zemlogin_set_login_success_handler(&handle, nullptr, nullptr);
        ++rounds;
      }
    });
  }
  EXPECT_TRUE(Eventually([&] {
    return rounds.load() >= 2000 && logins[0].load() + logins[1].load() >= 200;
  })) << "the handlers were never called while installed";
  stop = true;
  for (std::thread& host : hosts) host.join();
  zemlogin_dispose(&handle);

  // The handler installed throughout heard every line; the others no more
  // logins than were delivered.
  EXPECT_EQ(logLines.load(), sdkdouble_native_sink_calls(sdkdouble::kSinkCallbackLog));
  EXPECT_LE(logins[0].load() + logins[1].load(),
            sdkdouble_native_sink_calls(sdkdouble::kSinkSendToApp));
  EXPECT_EQ(LinesWith(*modules, u"contained"), 0);
}

// ---- Destroy inside a handler, then outside ----

struct DestroyAttempts {
  zemlogin_wrapper* handle = nullptr;
  std::atomic<int> made{0};
};

std::int32_t DestroyFromInside(void* user, const zemlogin_char16*, size_t, std::int32_t,
                               const zemlogin_char16*, size_t, const zemlogin_char16*, size_t,
                               const zemlogin_char16*, size_t) {
  auto& attempts = *static_cast<DestroyAttempts*>(user);
  ++attempts.made;
  zemlogin_destroy(attempts.handle);
  return ZEMLOGIN_HANDLED;
}

TEST(SdkThreadsTest, ADestroyInsideHandlersOnSdkThreadsThenOneOutsideEndsTheWrapper) {
  SdkDoubleReset reset;
  StartSdkThreadsAtInit();
  const auto modules = PlatformWithDouble();
  const int live = sdkdouble_live_objects();
  DestroyAttempts attempts;
  attempts.handle = new zemlogin_wrapper(modules);
  std::atomic<std::int64_t> logLines{0};
  zemlogin_set_login_success_handler(attempts.handle, &DestroyFromInside, &attempts);
  zemlogin_set_sdk_log_msg_handler(attempts.handle, &CountLogLine, &logLines);
  ASSERT_TRUE(Init(attempts.handle));
  ASSERT_TRUE(Eventually([&] { return attempts.made.load() > 0; }));
  // The refused destroy removed every handler; the SDK's threads go on calling the sink.
  const std::int64_t callsThen = SdkThreadCalls();
  ASSERT_TRUE(Eventually([&] { return SdkThreadCalls() >= callsThen + 100; }));
  zemlogin_destroy(attempts.handle);

  EXPECT_EQ(sdkdouble_live_objects(), live);
  EXPECT_EQ(LinesWith(*modules, u"zemlogin_destroy: refused inside a callback"),
            attempts.made.load());
  EXPECT_LT(logLines.load(), sdkdouble_native_sink_calls(sdkdouble::kSinkCallbackLog))
      << "the log handler went with the others";
}

}  // namespace
}  // namespace ZemLogin::testing

// Driving the installed sink: which sink is driven, hooks calling back in, and
// many threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "sdk_double_test_support.h"

namespace sdkdouble::testing {
namespace {

using Text = const char*;
using U64 = std::uint64_t;

// Drives the double through its C interface and compares what FakeSink recorded, line by line,
// with what was sent. An object comes from the factory, gets its sink through slot 0 and ends
// through slot 43; in between, sends travel through the double into the sink, and each single send
// reports 1 or 0 for whether a sink was called. The double stores only the sink's address, so a
// FakeSink has to outlive the last call that can reach it. That is why threads are joined or
// objects released before results are compared exactly.
void* ObjectWithSink(FakeSink* sink) {
  void* object = GetIQN_PROXY_ZEMLogin();
  EXPECT_NE(object, nullptr);
  if (object != nullptr) CallSlot<void, void*>(object, 0, sink);
  return object;
}

// The pointer is dead once this returns, so each object is released once and not used again.
void Release(void* object) { CallSlot<void>(object, 43); }

// Each send returns 1 if it called a sink and 0 if not, so the sum is 4 with a sink installed and
// 0 without one.
int SendAll() {
  // The arguments sit at the edges: the largest 64-bit id would show truncation, the null text
  // must arrive as null, and "tok\xC4" ends in an incomplete UTF-8 sequence that must pass through
  // as raw bytes.
  return sdkdouble_send_to_app("{\"op_cmd\":\"1\"}", 14) +
         sdkdouble_send_to_server(UINT64_MAX, nullptr) + sdkdouble_refresh_token(5, "tok\xC4", 4) +
         sdkdouble_callback_log("log", 3);
}

TEST(SdkDoubleSinkTest, EachSendReachesItsSinkOperationWithItsArguments) {
  SdkDoubleReset reset;
  FakeSink sink;
  void* object = ObjectWithSink(&sink);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(SendAll(), 4);
  EXPECT_EQ(sink.Received(),
            (std::vector<std::string>{"SendToApp {\"op_cmd\":\"1\"} 14",
                                      "SendToServer 18446744073709551615 <null>",
                                      "RefreshTokenCallback 5 tok\xC4 4", "CallbackLog log 3"}));
  Release(object);
}

TEST(SdkDoubleSinkTest, NothingIsSentWithoutAnInstalledSink) {
  SdkDoubleReset reset;
  FakeSink sink;
  struct Row {
    const char* name;
    void (*makeSinkless)(void* object);
  };
  // A reset clears the sink but keeps the object alive, so the first two rows still leave an
  // object to release, while the third leaves none.
  const Row rows[] = {
      {"sink removed", [](void* object) { CallSlot<void, void*>(object, 0, nullptr); }},
      {"double reset", [](void*) { sdkdouble_reset(); }},
      {"object released", [](void* object) { Release(object); }},
  };
  EXPECT_EQ(SendAll(), 0) << "no object at all";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    void* object = ObjectWithSink(&sink);
    ASSERT_NE(object, nullptr);
    row.makeSinkless(object);
    EXPECT_EQ(SendAll(), 0);
    // The third row has released its object already; a second Release would name an object that is
    // no longer live.
    if (row.makeSinkless != rows[2].makeSinkless) Release(object);
  }
  EXPECT_TRUE(sink.Received().empty());
}

// The object released last in time does not matter, only creation order among live ones. "a" goes
// to `newer`, because `second` is the newest object and its first sink was overwritten. Releasing
// `second` makes `first` the newest again, so "b" reaches `older`; with both gone "c" returns 0.
TEST(SdkDoubleSinkTest, TheNewestLiveObjectsLatestSinkIsDriven) {
  SdkDoubleReset reset;
  FakeSink older, replaced, newer;
  void* first = ObjectWithSink(&older);
  void* second = ObjectWithSink(&replaced);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CallSlot<void, void*>(second, 0, &newer);
  EXPECT_EQ(sdkdouble_callback_log("a", 1), 1);
  Release(second);
  EXPECT_EQ(sdkdouble_callback_log("b", 1), 1);
  Release(first);
  EXPECT_EQ(sdkdouble_callback_log("c", 1), 0);
  EXPECT_EQ(newer.Received(), std::vector<std::string>{"CallbackLog a 1"});
  EXPECT_EQ(older.Received(), std::vector<std::string>{"CallbackLog b 1"});
  EXPECT_TRUE(replaced.Received().empty());
}

TEST(SdkDoubleSinkTest, HookDrivesTheSinkFromInsideAnSdkCall) {
  SdkDoubleReset reset;
  FakeSink sink;
  void* object = ObjectWithSink(&sink);
  ASSERT_NE(object, nullptr);
  // The SDK sends a packet from inside a request, and the host answers it at once.
  struct Context {
    // A hook is a plain function pointer and cannot capture, so the object travels through the
    // context pointer. This local stays alive throughout the slot 13 call that uses it.
    void* object;
  } context{object};
  sdkdouble_set_hook(
      13,
      [](int slot, void* raw) {
        auto* ctx = static_cast<Context*>(raw);
        EXPECT_EQ(slot, 13);
        EXPECT_EQ(sdkdouble_send_to_server(3, "packet"), 1);
        CallSlot<void, U64, Text>(ctx->object, 1, 3, "reply");
      },
      &context);
  CallSlot<void, Text, Text, Text>(object, 13, "u", "d", "UP_Login");
  EXPECT_EQ(sink.Received(), std::vector<std::string>{"SendToServer 3 packet"});
  // The outer call is recorded before its hook runs, so slot 13 stands ahead of the nested slot 1
  // call, although the nested one finishes first.
  EXPECT_EQ(SdkCalls(), (std::vector<SdkCall>{
                            {0, {"sink"}}, {13, {"u", "d", "UP_Login"}}, {1, {"3", "reply"}}}));
  Release(object);
}

TEST(SdkDoubleSinkTest, ReleaseFromInsideTheSinkEndsTheObject) {
  SdkDoubleReset reset;
  FakeSink sink;
  // `onCall` is a plain function pointer, so its lambda cannot capture; a static variable is
  // reachable without a capture.
  static void* object = nullptr;
  object = ObjectWithSink(&sink);
  ASSERT_NE(object, nullptr);
  const int live = sdkdouble_live_objects();
  // FakeSink stores the line before it runs `onCall`, so "bye" is recorded even though the object
  // ends during that call. Release here must not wait for the very call it runs in, or the test
  // would hang.
  sink.onCall = [](FakeSink&) { Release(object); };
  // The result is 1 because the sink was called, even though the object no longer exists when the
  // send returns.
  EXPECT_EQ(sdkdouble_send_to_app("bye", 3), 1);
  EXPECT_EQ(sdkdouble_live_objects(), live - 1);
  EXPECT_EQ(sdkdouble_send_to_app("late", 4), 0);
  EXPECT_EQ(sink.Received(), std::vector<std::string>{"SendToApp bye 3"});
}

TEST(SdkDoubleSinkTest, ManyThreadsDriveTheSinkWhileTheHostCallsIn) {
  SdkDoubleReset reset;
  FakeSink sink;
  void* object = ObjectWithSink(&sink);
  ASSERT_NE(object, nullptr);
  constexpr int kThreads = 8;
  constexpr int kSendsPerThread = 200;
  constexpr int kHostCalls = 500;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([t] {
      for (int i = 0; i < kSendsPerThread; ++i) {
        // The text names thread and index, so a lost, doubled or mixed-up call shows. Thread 3 at
        // step 17 yields "SendToServer 3 3:17".
        const std::string text = std::to_string(t) + ":" + std::to_string(i);
        sdkdouble_send_to_server(static_cast<std::uint64_t>(t), text.c_str());
      }
    });
  }
  for (int i = 0; i < kHostCalls; ++i) {
    CallSlot<void, U64, Text>(object, 1, static_cast<U64>(i), "reply");
  }
  // All 8 x 200 = 1600 sends have returned after the joins, so the size check below can be exact.
  for (std::thread& sender : senders) sender.join();

  std::vector<std::string> received = sink.Received();
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kThreads * kSendsPerThread));
  std::vector<std::string> expected;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kSendsPerThread; ++i) {
      expected.push_back("SendToServer " + std::to_string(t) + " " + std::to_string(t) + ":" +
                         std::to_string(i));
    }
  }
  // Threads interleave differently in each run, so both lists are sorted and compared by content
  // alone.
  std::sort(received.begin(), received.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(received, expected);

  const std::vector<SdkCall> replies = SdkCallsAt(1);
  ASSERT_EQ(replies.size(), static_cast<std::size_t>(kHostCalls));
  // Only the main thread uses slot 1, so these records keep their order among themselves and entry
  // i must carry id i.
  for (int i = 0; i < kHostCalls; ++i) {
    EXPECT_EQ(replies[i], (SdkCall{1, {std::to_string(i), "reply"}}));
  }
  Release(object);
}

// The object's own threads start here with the count and texts scripted at that moment, so
// sdkdouble_set_native_threads has to come first.
bool Init(void* object) {
  return CallSlot<bool, Text, Text, Text, Text, bool>(object, 7, "id", "key", "PC", "1.0", false);
}

// Waits, within a generous bound, until the double's own threads have completed
// `count` calls of each sink operation.
bool NativeCallsReach(std::int64_t count) {
  // With at least 1 ms per round, the wait gives up after no less than 20 seconds, and it ends as
  // soon as both counters are high enough.
  for (int i = 0; i < 20000; ++i) {
    if (sdkdouble_native_sink_calls(kSinkSendToApp) >= count &&
        sdkdouble_native_sink_calls(kSinkCallbackLog) >= count)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(SdkDoubleSinkTest, ItsOwnThreadsCallTheSinkFromInitUntilRelease) {
  SdkDoubleReset reset;
  sdkdouble_set_native_threads(3, "note", "line");
  FakeSink sink;
  void* object = ObjectWithSink(&sink);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(sink.Received().empty()) << "nothing before Init";
  ASSERT_TRUE(Init(object));
  ASSERT_TRUE(NativeCallsReach(20));
  Release(object);
  // Every completed call is counted, and none comes after Release returned.
  const std::int64_t sends = sdkdouble_native_sink_calls(kSinkSendToApp);
  // Release has joined the threads, so the counters are final and can be compared exactly with the
  // sink's record.
  const std::int64_t logs = sdkdouble_native_sink_calls(kSinkCallbackLog);
  // The pause gives a thread that wrongly survived time to add a line, which would break the size
  // check.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::vector<std::string> received = sink.Received();
  EXPECT_EQ(static_cast<std::int64_t>(received.size()), sends + logs);
  EXPECT_EQ(std::count(received.begin(), received.end(), "SendToApp note 4"), sends);
  EXPECT_EQ(std::count(received.begin(), received.end(), "CallbackLog line 4"), logs);
  EXPECT_EQ(sdkdouble_native_sink_calls(kSinkSendToApp), sends);
}

TEST(SdkDoubleSinkTest, AResetStopsTheThreadsOfEveryLiveObject) {
  SdkDoubleReset reset;
  sdkdouble_set_native_threads(2, nullptr, "line");
  FakeSink sink;
  void* object = ObjectWithSink(&sink);
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(Init(object));
  // NativeCallsReach does not fit here: it also waits for SendToApp calls, and the null
  // notification means there are none.
  for (int i = 0; i < 20000 && sdkdouble_native_sink_calls(kSinkCallbackLog) < 5; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(sdkdouble_native_sink_calls(kSinkSendToApp), 0) << "a null text is not sent";
  sdkdouble_reset();
  const std::size_t received = sink.Received().size();
  EXPECT_GE(received, 5u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(sink.Received().size(), received);
  // The reset zeroes this counter after joining the threads; a higher value would mean that one of
  // them was still running.
  EXPECT_EQ(sdkdouble_native_sink_calls(kSinkCallbackLog), 0);
  // The reset stopped the threads and removed the sink but did not end the object.
  Release(object);
}

TEST(SdkDoubleSinkTest, EverySinkCallReachesEachLiveObjectOnce) {
  SdkDoubleReset reset;
  FakeSink first, second;
  void* older = ObjectWithSink(&first);
  void* newer = ObjectWithSink(&second);
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  // The result counts the sinks reached: 2 with both objects live, then 1 and 0 as they are
  // released. The older sink therefore holds one line and the newer one two.
  EXPECT_EQ(sdkdouble_callback_log_every_sink("line", 4), 2);
  Release(older);
  EXPECT_EQ(sdkdouble_callback_log_every_sink("line", 4), 1);
  EXPECT_EQ(first.Received(), (std::vector<std::string>{"CallbackLog line 4"}));
  EXPECT_EQ(second.Received(),
            (std::vector<std::string>{"CallbackLog line 4", "CallbackLog line 4"}));
  Release(newer);
  EXPECT_EQ(sdkdouble_callback_log_every_sink("line", 4), 0);
}

TEST(SdkDoubleSinkTest, TheDoublesThreadsCallTheSinksUntilStopped) {
  SdkDoubleReset reset;
  FakeSink sink;
  void* object = ObjectWithSink(&sink);
  ASSERT_NE(object, nullptr);
  sdkdouble_start_sink_threads(2, "tick");
  while (sink.Received().size() < 100) std::this_thread::yield();
  // Release waits for the threads' calls in flight; none reaches the sink after it.
  Release(object);
  const std::size_t atRelease = sink.Received().size();
  const long long calls = sdkdouble_stop_sink_threads();
  EXPECT_EQ(sink.Received().size(), atRelease);
  // The total has to match the lines in the sink, so attempts that found no sink after Release
  // must not be counted.
  EXPECT_EQ(calls, static_cast<long long>(atRelease));
  const std::vector<std::string> received = sink.Received();
  EXPECT_TRUE(std::all_of(received.begin(), received.end(),
                          [](const std::string& call) { return call == "CallbackLog tick 4"; }));
  // The repeated stop still reports the earlier total.
  EXPECT_EQ(sdkdouble_stop_sink_threads(), calls) << "stopping again stops nothing";
}

}  // namespace
}  // namespace sdkdouble::testing

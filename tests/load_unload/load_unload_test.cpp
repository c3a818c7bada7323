// What loading the bridge takes, unloading gives back. The host loads the
// bridge's library, makes a wrapper, logs in, has the bridge throw and catch
// inside itself (a notification with a member of the wrong kind), destroys the
// wrapper and frees the library, round after round; the C runtime's heap must
// not grow with the rounds. On Windows this program is built twice, with the
// runtime linked in and the ordinary MinGW way (load_unload_test@shared-runtime).
// ZEMLOGIN_LOAD_ROUNDS sets the rounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "zemlogin/zemlogin.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <malloc.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <malloc.h>
#endif

// Under AddressSanitizer the heap is the sanitizer's, which keeps its own figures.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEMLOGIN_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZEMLOGIN_SANITIZER_HEAP 1
#endif
#if defined(ZEMLOGIN_SANITIZER_HEAP)
#include <sanitizer/allocator_interface.h>
#endif

namespace {

constexpr int kDefaultRounds = 30;
// What the heap may grow by per round, on average over the rounds after the
// first: the loader's and the SDK double's own bookkeeping, far below what the
// bridge once kept per round (its unwinder's tables and the C++ runtime's
// pool, about 19 KB and more).
constexpr long long kAllowedGrowthPerRound = 2 * 1024;

int Rounds() {
  const char* value = std::getenv("ZEMLOGIN_LOAD_ROUNDS");
  const int rounds = value != nullptr ? std::atoi(value) : 0;
  return rounds > 1 ? rounds : kDefaultRounds;
}

// The bytes in use on the C runtime's heap, which the host and the bridge share.
long long HeapInUse() {
#if defined(ZEMLOGIN_SANITIZER_HEAP)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(_WIN32)
  long long used = 0;
  _HEAPINFO entry{};
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += static_cast<long long>(entry._size);
  }
  return used;
#else
  return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// The bridge's library, loaded for the life of the object.
class Bridge {
 public:
  Bridge() {
#if defined(_WIN32)
    module_ = LoadLibraryW(L"" ZEMLOGIN_BRIDGE_FILE_W);
#else
    module_ = dlopen("./" ZEMLOGIN_BRIDGE_FILE, RTLD_NOW | RTLD_LOCAL);
#endif
  }
  ~Bridge() {
    if (!module_) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(module_));
#else
    dlclose(module_);
#endif
  }
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  bool loaded() const { return module_ != nullptr; }
  template <class Function>
  Function* Find(const char* name) const {
#if defined(_WIN32)
    return reinterpret_cast<Function*>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), name)));
#else
    return reinterpret_cast<Function*>(dlsym(module_, name));
#endif
  }

 private:
  void* module_ = nullptr;
};

struct LogLines {
  int dropped = 0;
};

std::int32_t ZEMLOGIN_CALL CountLine(void* user, const zemlogin_char16*, size_t) {
  ++static_cast<LogLines*>(user)->dropped;
  return ZEMLOGIN_HANDLED;
}

#define ZEMLOGIN_FIND(bridge, name) bridge.Find<decltype(name)>(#name)

// One round: load, a wrapper's whole life with a login and a throw, unload.
void Round() {
  const Bridge bridge;
  ASSERT_TRUE(bridge.loaded());
  const auto create = ZEMLOGIN_FIND(bridge, zemlogin_create);
  const auto destroy = ZEMLOGIN_FIND(bridge, zemlogin_destroy);
  const auto init = ZEMLOGIN_FIND(bridge, zemlogin_init_wrapper);
  const auto login = ZEMLOGIN_FIND(bridge, zemlogin_send_login_request);
  const auto setLog = ZEMLOGIN_FIND(bridge, zemlogin_set_sdk_log_msg_handler);
  ASSERT_TRUE(create && destroy && init && login && setLog);

  const SdkDoubleReset reset;
  zemlogin_wrapper* const wrapper = create();
  ASSERT_NE(wrapper, nullptr);
  const std::u16string version = u"1.0", appId = u"appid", appKey = u"appkey";
  const std::u16string user = u"zhangsan", password = u"Secret#12345";
  EXPECT_EQ(init(wrapper, version.data(), version.size(), appId.data(), appId.size(), appKey.data(),
                 appKey.size(), 0, 0),
            1);
  login(wrapper, user.data(), user.size(), password.data(), password.size());
  EXPECT_EQ(sdkdouble_call_count(), 3) << "SetCallBack, Init and the login reached the SDK";
  LogLines lines;
  setLog(wrapper, &CountLine, &lines);
  sdkdouble_send_to_app(R"({"op_cmd":"1","login_res":{"uiaction":["x"]}})", 0);
  EXPECT_EQ(lines.dropped, 1) << "the bridge caught its own conversion error";
  destroy(wrapper);
}

TEST(LoadUnloadTest, TheHeapDoesNotGrowWithTheRoundsOfLoadingAndFreeingTheBridge) {
  const int rounds = Rounds();
  Round();  // the first round's one-time allocations (the SDK's, the runtime's) settle
  const long long before = HeapInUse();
  for (int round = 1; round < rounds && !HasFatalFailure(); ++round) Round();
  const long long growth = HeapInUse() - before;
  std::cout << "heap growth over " << rounds - 1 << " rounds: " << growth << " bytes\n";
  EXPECT_LE(growth, kAllowedGrowthPerRound * (rounds - 1));
}

}  // namespace

// No copy of a password outlives the request that digests it: neither in a
// heap block the bridge frees nor in the stack frames it leaves behind. This
// binary replaces operator new and delete to look at every block freed while
// a request runs, and paints the stack below the test before the request so
// that what is found there afterwards can only be the request's. (A copy in a
// frame that later calls of the same request overwrite cannot be seen here;
// that the ANSI copy is built where it is wiped is ensured by construction.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include <malloc.h>  // malloc_usable_size, or _msize on Windows

#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "wrapper/c_interface.h"
#include "wrapper/fake_module_system.h"
#include "wrapper/wrapper_core.h"
#include "wrapper/wrapper_test_support.h"

#if defined(__clang__) || defined(__GNUC__)
#define ZEMLOGIN_NO_SANITIZE __attribute__((no_sanitize("address", "undefined"), noinline))
#else
#define ZEMLOGIN_NO_SANITIZE
#endif

namespace {

// What a freed block must not hold while a request is watched: the password's
// ANSI bytes, its UTF-16 units, and its first SHA-1 word as the digest's
// message schedule keeps it (big-endian, so byte-reversed in memory).
struct Secret {
  std::string ansi;
  std::string utf16Bytes;
  std::string scheduleWord;
};

Secret g_secret;
bool g_watching = false;
const char* g_foundInFreedBlock = nullptr;  // the form found

// Whether `memory` holds any `window` bytes in a row of `secret`: a copy cut
// short, or with its first byte overwritten (as a moved-from short string's
// is), counts.
bool Holds(std::string_view memory, const std::string& secret, std::size_t window) {
  if (secret.size() < window) return false;
  for (std::size_t at = 0; at + window <= secret.size(); ++at) {
    if (memory.find(std::string_view(secret).substr(at, window)) != std::string_view::npos)
      return true;
  }
  return false;
}

// Names the form found, or returns null. The UTF-16 form is the host's own
// string; on the stack, vector code reading it may leave some of its units
// (and its neighbours') behind, which is no copy of the bridge's.
const char* SecretFormIn(std::string_view memory, bool utf16 = true) {
  if (Holds(memory, g_secret.ansi, std::min<std::size_t>(6, g_secret.ansi.size() - 1))) {
    return "its ANSI bytes";
  }
  if (utf16 && Holds(memory, g_secret.utf16Bytes, 12)) return "its UTF-16 units";
  if (Holds(memory, g_secret.scheduleWord, 4)) return "a word of the digest's message schedule";
  return nullptr;
}

ZEMLOGIN_NO_SANITIZE void InspectFreed(void* block) {
  if (block == nullptr) return;
#if defined(_WIN32)
  const std::size_t size = _msize(block);
#else
  const std::size_t size = malloc_usable_size(block);
#endif
  if (!g_watching) {
    // The test's own copies of the password are scrubbed, so that a block the
    // bridge gets next cannot show their remains as its own.
    std::memset(block, 0, size);
    return;
  }
  g_watching = false;  // the search itself must not be watched
  if (const char* form = SecretFormIn(std::string_view(static_cast<const char*>(block), size))) {
    g_foundInFreedBlock = form;
  }
  g_watching = true;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  InspectFreed(block);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  InspectFreed(block);
  std::free(block);
}

namespace ZemLogin::testing {
namespace {

constexpr std::size_t kPaintedDepth = 64 * 1024;

// Zeroes the stack below its caller's frame, where the request's frames will
// lie, and returns where that area starts (as a number: the area itself ends
// with this call, only its place is kept).
ZEMLOGIN_NO_SANITIZE std::uintptr_t PaintStack() {
  volatile char area[kPaintedDepth];
  for (std::size_t i = 0; i < kPaintedDepth; ++i) area[i] = 0;
  return reinterpret_cast<std::uintptr_t>(&area[0]) | 0u;  // a number, no longer its address
}

ZEMLOGIN_NO_SANITIZE const char* SecretFormOnStack(const char* low, const char* high) {
  std::string copy(static_cast<std::size_t>(high - low), '\0');
  for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = static_cast<const volatile char*>(low)[i];
  return SecretFormIn(copy, /*utf16=*/false);
}

Secret SecretOf(const std::u16string& password) {
  Secret secret;
  for (const char16_t unit : password) secret.ansi += static_cast<char>(unit);  // ASCII passwords
  secret.utf16Bytes.assign(reinterpret_cast<const char*>(password.data()),
                           password.size() * sizeof(char16_t));
  if (secret.ansi.size() >= 4)
    secret.scheduleWord = {secret.ansi[3], secret.ansi[2], secret.ansi[1], secret.ansi[0]};
  return secret;
}

// Runs one request over `password` on a bound wrapper and says where a copy stayed.
template <class Request>
void ExpectNoCopyLeft(const std::u16string& password, Request&& request) {
  g_secret = SecretOf(password);
  g_foundInFreedBlock = nullptr;
  const char* const low = reinterpret_cast<const char*>(PaintStack());
  const char* const high = low + kPaintedDepth;
  g_watching = true;
  request();
  g_watching = false;
  const char* onStack = SecretFormOnStack(low, high);
  EXPECT_EQ(g_foundInFreedBlock, nullptr) << "a freed heap block held " << g_foundInFreedBlock;
  EXPECT_EQ(onStack, nullptr) << "the stack the request used held " << onStack;
}

TEST(PasswordWipeTest, NoCopyOfThePasswordOutlivesItsRequest) {
  SdkDoubleReset reset;
  zemlogin_wrapper handle(PlatformWithDouble());
  ASSERT_TRUE(handle.core.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
  struct Row {
    const char* name;
    std::u16string password;
  };
  const Row rows[] = {
      // Short enough for every conversion's result to sit in the string object.
      {"very short, in a string's own buffer", u"Qx7#p"},
      {"short", u"Qx7#pLm2"},
      {"long, on the heap", u"Qx7#pLm2-a-much-longer-passphrase-of-forty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HostString password = row.password;
    {
      SCOPED_TRACE("SendLoginRequest");
      ExpectNoCopyLeft(row.password, [&] { handle.core.SendLoginRequest(H(u"alice"), password); });
    }
    {
      SCOPED_TRACE("Register");
      ExpectNoCopyLeft(row.password,
                       [&] { handle.core.Register(H(u"13800000001"), H(u"1234"), password); });
    }
    {
      SCOPED_TRACE("through the C interface");
      ExpectNoCopyLeft(row.password, [&] {
        const std::u16string user = u"alice";
        zemlogin_send_login_request(&handle, user.data(), user.size(), row.password.data(),
                                    row.password.size());
      });
    }
  }
  EXPECT_EQ(SdkCallsAt(sdkdouble::kSendLoginRequest).size(), 6u);
  EXPECT_EQ(SdkCallsAt(sdkdouble::kRegister).size(), 3u);
}

}  // namespace
}  // namespace ZemLogin::testing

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
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>  // malloc_usable_size, or _msize on Windows

#include "capi/c_interface.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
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
// ANSI bytes (of its runs of ASCII characters, the same bytes in every code page
// the tests run under), its UTF-16 units, and its first SHA-1 word as the
// digest's message schedule keeps it (big-endian, so byte-reversed in memory).
struct Secret {
  std::vector<std::string> ansiRuns;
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
  for (const std::string& run : g_secret.ansiRuns) {
    if (run.size() >= 2 && Holds(memory, run, std::min<std::size_t>(6, run.size() - 1)))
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

// Every row's password begins with four ASCII characters, the first word digested.
Secret SecretOf(const std::u16string& password) {
  Secret secret;
  std::string run;
  for (const char16_t unit : password) {
    if (unit < 0x80) {
      run += static_cast<char>(unit);
    } else if (!run.empty()) {
      secret.ansiRuns.push_back(std::move(run));
      run.clear();
    }
  }
  if (!run.empty()) secret.ansiRuns.push_back(std::move(run));
  secret.utf16Bytes.assign(reinterpret_cast<const char*>(password.data()),
                           password.size() * sizeof(char16_t));
  const std::string& first = secret.ansiRuns.front();
  if (first.size() >= 4) secret.scheduleWord = {first[3], first[2], first[1], first[0]};
  return secret;
}

// The forms of the password a request left in freed heap blocks and on its stack.
struct Remains {
  const char* inFreedBlock;
  const char* onStack;
};

// Runs one request over `password` on a bound wrapper and says where a copy stayed.
template <class Request>
Remains Watch(const std::u16string& password, Request&& request) {
  g_secret = SecretOf(password);
  g_foundInFreedBlock = nullptr;
  const char* const low = reinterpret_cast<const char*>(PaintStack());
  const char* const high = low + kPaintedDepth;
  g_watching = true;
  request();
  g_watching = false;
  return {g_foundInFreedBlock, SecretFormOnStack(low, high)};
}

template <class Request>
void ExpectNoCopyLeft(const std::u16string& password, Request&& request) {
  const Remains remains = Watch(password, request);
  EXPECT_EQ(remains.inFreedBlock, nullptr) << "a freed heap block held " << remains.inFreedBlock;
  EXPECT_EQ(remains.onStack, nullptr) << "the stack the request used held " << remains.onStack;
}

TEST(PasswordWipeTest, NoCopyOfThePasswordOutlivesItsRequest) {
  SdkDoubleReset reset;
  zemlogin_wrapper handle(PlatformWithDouble());
  ASSERT_TRUE(handle.core.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, false));
  struct Row {
    const char* name;
    std::u16string password;
  };
  // Each branch of the conversion to the code page, under one locale or another.
  const Row rows[] = {
      // Short enough for every conversion's result to sit in the string object.
      {"very short, in a string's own buffer", u"Qx7#p"},
      {"short", u"Qx7#pLm2"},
      {"long, on the heap", u"Qx7#pLm2-a-much-longer-passphrase-of-forty"},
      // Converted around the tag character, which iconv would drop.
      {"a tag character, then a long tail", u"Qx7#pLm2\U000E0041-and-the-tail-after-the-tag"},
      {"characters the code page lacks", u"Qx7#pLm2\uAC00\u0416-and-the-tail-after-them"},
      {"characters only Windows' code page has", u"Qx7#pLm2\u0081\uE000-and-the-tail-after-them"},
      // One byte each in 1252, missing in GBK, four bytes each in GB18030: more
      // than the first output buffer holds.
      {"characters of four bytes each",
       u"Qx7#pLm2\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5"
       u"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C0\u00C1-and-the-tail"},
  };
  struct Request {
    const char* name;
    std::function<void(const HostString& password)> run;
  };
  const Request requests[] = {
      {"SendLoginRequest",
       [&](const HostString& password) { handle.core.SendLoginRequest(H(u"alice"), password); }},
      {"Register",
       [&](const HostString& password) {
         handle.core.Register(H(u"13800000001"), H(u"1234"), password);
       }},
      {"through the C interface",
       [&](const HostString& password) {
         const std::u16string user = u"alice";
         zemlogin_send_login_request(&handle, user.data(), user.size(), password->data(),
                                     password->size());
       }},
  };
  // Every path, the watching's own included, runs once before it counts: the
  // loader's first call through a symbol saves the vector registers on the
  // stack, and those may still hold words of the digest before, which no code
  // of the bridge can reach.
  for (const Row& row : rows) {
    const HostString password = row.password;
    for (const Request& request : requests) Watch(row.password, [&] { request.run(password); });
  }
  const std::size_t logins = SdkCallsAt(sdkdouble::kSendLoginRequest).size();
  const std::size_t registrations = SdkCallsAt(sdkdouble::kRegister).size();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HostString password = row.password;
    for (const Request& request : requests) {
      SCOPED_TRACE(request.name);
      ExpectNoCopyLeft(row.password, [&] { request.run(password); });
    }
  }
  EXPECT_EQ(SdkCallsAt(sdkdouble::kSendLoginRequest).size(), logins + 2 * std::size(rows));
  // Registration refuses a password the code page does not carry exactly.
  EXPECT_EQ(SdkCallsAt(sdkdouble::kRegister).size(), 2 * registrations);
}

}  // namespace
}  // namespace ZemLogin::testing

// Password digest: the whole SendLoginRequest path until the SDK holds the
// digest, beside OpenSSL doing the same digest after the same conversions; and
// SHA1::SHA_GO alone beside OpenSSL's one-shot SHA1() and a prefetched EVP digest.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "bench_sdk.h"
#include "bench_support.h"
#include "platform/platform.h"
#include "support/sha1.h"

namespace zemlogin_bench {
namespace {

using ZemLogin::HostString;
namespace platform = ZemLogin::platform;

const HostString kUser = std::u16string(u"zhangsan@example.com");
const HostString kPassword = std::u16string(u"Secret#12345");  // 12 characters
// sizeof counts the terminating NUL, so 26 bytes / 2 - 1 = 12. The benchmarked password then keeps
// its length if the literal is edited.
static_assert(sizeof(u"Secret#12345") / sizeof(char16_t) - 1 == 12, "a 12-character password");

// 40 lowercase hex digits and a NUL, as the SDK receives a digest.
using HexDigest = std::array<char, 41>;
// Writes the high half of each byte first, so 0x3f becomes "3f". The 20 digest bytes fill
// positions 0 to 39, which leaves position 40 for the NUL that the SDK call needs, as it takes a
// plain char pointer.
void ToHex(const unsigned char* digest, HexDigest& out) {
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < SHA_DIGEST_LENGTH; ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 0xF];
  }
  out[40] = '\0';
}

// A SHA-1 context with the algorithm fetched once, reused for every digest.
class PrefetchedSha1 {
 public:
  // The explicit fetch moves the provider lookup out of the timed loops. With a plain EVP_sha1(),
  // OpenSSL 3 may repeat that lookup at each init.
  PrefetchedSha1() : md_(EVP_MD_fetch(nullptr, "SHA1", nullptr)), ctx_(EVP_MD_CTX_new()) {
    if (!md_ || !ctx_) throw std::runtime_error("OpenSSL has no SHA1");
  }
  // Both handles belong to this object and are released here; the context goes first because it
  // was last used with the algorithm.
  ~PrefetchedSha1() {
    EVP_MD_CTX_free(ctx_);
    EVP_MD_free(md_);
  }
  // A copy would hold the same two raw handles and free them a second time.
  PrefetchedSha1(const PrefetchedSha1&) = delete;
  PrefetchedSha1& operator=(const PrefetchedSha1&) = delete;

  // Init resets the reused context, so nothing of the previous digest carries over. The && chain
  // stops at the first failing step and returns false; `out` must have room for 20 bytes.
  bool Digest(const void* data, std::size_t size, unsigned char* out) {
    return EVP_DigestInit_ex(ctx_, md_, nullptr) && EVP_DigestUpdate(ctx_, data, size) &&
           EVP_DigestFinal_ex(ctx_, out, nullptr);
  }

 private:
  EVP_MD* md_;
  EVP_MD_CTX* ctx_;
};

// `received` refers to state inside `bound`, so it shows what the SDK holds after each call
// without being fetched again. An iteration adds one to `delivered` only if a digest pointer is
// present, and the total is checked after timing ends.
void SendLoginRequest(benchmark::State& state) {
  BoundWrapper bound;
  const SdkReceived& received = bound.received();
  std::uint64_t delivered = 0;
  // Opened after the wrapper is built, so the setup stays out of the scope that is reported once
  // the loop ends.
  const AllocationScope allocations;
  for (auto _ : state) {
    bound.wrapper().SendLoginRequest(kUser, kPassword);
    delivered += received.passwordDigest != nullptr;
    benchmark::DoNotOptimize(received.passwordDigest);
  }
  ReportAllocations(state, allocations);
  CheckDelivered(state, delivered);
}

// The same conversions and SDK call, with OpenSSL's digest and a plain hex loop.
enum class OpenSslForm { kOneShot, kPrefetchedEvp };
// Uses the same user, password and forbidden best-fit conversion as the wrapper benchmark, so the
// two differ in the digest and the bridge code around it. The strings and the hex buffer are
// locals and stay alive until the SDK call returns.
void SendLoginWithOpenSsl(ILoginProxy& sdk, PrefetchedSha1& evp, OpenSslForm form) {
  const std::string user = platform::Utf16ToAnsi(*kUser, platform::BestFit::kForbidden);
  const std::string password = platform::Utf16ToAnsi(*kPassword, platform::BestFit::kForbidden);
  unsigned char digest[SHA_DIGEST_LENGTH];
  const auto* bytes = reinterpret_cast<const unsigned char*>(password.data());
  if (form == OpenSslForm::kOneShot) {
    SHA1(bytes, password.size(), digest);
  } else {
    evp.Digest(bytes, password.size(), digest);
  }
  // The hex text lives on the stack, so this side adds no heap allocation beyond what the
  // conversions and the calls themselves make.
  HexDigest hex;
  ToHex(digest, hex);
  sdk.SendLoginRequest(user.c_str(), hex.data(), "UP_Login");
}

// The SDK comes from a BoundWrapper here too, but the call goes straight to it and bypasses the
// wrapper. `evp` is built for both forms, outside the loop, so its fetch is not timed.
void SendLoginRequestFloor(benchmark::State& state, OpenSslForm form) {
  BoundWrapper bound;
  ILoginProxy& sdk = bound.sdk();
  PrefetchedSha1 evp;
  const AllocationScope allocations;
  for (auto _ : state) SendLoginWithOpenSsl(sdk, evp, form);
  ReportAllocations(state, allocations);
}

// Input of `size` bytes without a zero byte, since SHA_GO stops at the first one.
std::string DigestInput(std::size_t size) {
  std::string input(size, 'a');
  // (i * 13) % 90 lies in 0 to 89, so the characters run from '!' (33) to 'z' (122) and cannot be
  // zero. It starts '!', '.', ';' and, as 13 and 90 share no factor, goes through 90 different
  // characters before repeating.
  for (std::size_t i = 0; i < size; ++i) input[i] = static_cast<char>('!' + (i * 13) % 90);
  return input;
}

void ShaGo(benchmark::State& state, std::size_t size) {
  const std::string input = DigestInput(size);
  char out[41];
  const AllocationScope allocations;
  for (auto _ : state) {
    // A new object for each digest, so its construction is part of the measured time. It also
    // keeps state from one digest out of the next.
    ZemLogin::SHA1 sha;
    benchmark::DoNotOptimize(sha.SHA_GO(input.c_str(), out));
    benchmark::DoNotOptimize(out);
  }
  ReportAllocations(state, allocations);
  // Total bytes hashed, from which the library derives a throughput that can be compared across
  // the input sizes.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void OpenSslOneShot(benchmark::State& state, std::size_t size) {
  const std::string input = DigestInput(size);
  unsigned char digest[SHA_DIGEST_LENGTH];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest));
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// Only init, update and final are timed here; the fetch and the context allocation happen once,
// before the loop.
void OpenSslPrefetchedEvp(benchmark::State& state, std::size_t size) {
  const std::string input = DigestInput(size);
  PrefetchedSha1 evp;
  unsigned char digest[SHA_DIGEST_LENGTH];
  for (auto _ : state) {
    benchmark::DoNotOptimize(evp.Digest(input.data(), input.size(), digest));
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// The goal pairs again, each side in alternating batches.
constexpr std::size_t kDigestBatch = 32;

// Both sides share one BoundWrapper and end in the same SDK object, so they run against the same
// receiver. Both also read back passwordDigest, which gives them the same closing work.
void SendLoginRequestPair(benchmark::State& state, OpenSslForm form) {
  BoundWrapper bound;
  ILoginProxy& sdk = bound.sdk();
  PrefetchedSha1 evp;
  const SdkReceived& received = bound.received();
  MeasurePair(
      state, kDigestBatch,
      [&] {
        bound.wrapper().SendLoginRequest(kUser, kPassword);
        benchmark::DoNotOptimize(received.passwordDigest);
      },
      [&] {
        SendLoginWithOpenSsl(sdk, evp, form);
        benchmark::DoNotOptimize(received.passwordDigest);
      });
}

void ShaGoPair(benchmark::State& state, std::size_t size, OpenSslForm form) {
  const std::string input = DigestInput(size);
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  PrefetchedSha1 evp;
  char out[41];
  unsigned char digest[SHA_DIGEST_LENGTH];
  // Short inputs are grouped so that one timed batch is not dominated by the clock: 16 bytes x 32
  // = 512 bytes. A 1 MiB input takes long enough alone and runs in batches of 1.
  MeasurePair(
      state, size > 4096 ? 1 : kDigestBatch,
      [&] {
        ZemLogin::SHA1 sha;
        benchmark::DoNotOptimize(sha.SHA_GO(input.c_str(), out));
        benchmark::DoNotOptimize(out);
      },
      [&] {
        if (form == OpenSslForm::kOneShot) {
          benchmark::DoNotOptimize(SHA1(bytes, input.size(), digest));
        } else {
          benchmark::DoNotOptimize(evp.Digest(bytes, input.size(), digest));
        }
        benchmark::DoNotOptimize(digest);
      });
}

// Registers one input size five times: SHA_GO, its two floors, and a pair against each floor. The
// names share the "sha1/<name>" part, so a filter can select a size.
void RegisterDigest(const std::string& name, std::size_t size) {
  benchmark::RegisterBenchmark(("sha1/" + name + "/sha_go").c_str(), ShaGo, size);
  benchmark::RegisterBenchmark(("sha1/" + name + "/floor_openssl_oneshot").c_str(), OpenSslOneShot,
                               size);
  benchmark::RegisterBenchmark(("sha1/" + name + "/floor_evp_prefetched").c_str(),
                               OpenSslPrefetchedEvp, size);
  benchmark::RegisterBenchmark(("pair/sha1/" + name + "/openssl_oneshot").c_str(), ShaGoPair, size,
                               OpenSslForm::kOneShot);
  benchmark::RegisterBenchmark(("pair/sha1/" + name + "/evp_prefetched").c_str(), ShaGoPair, size,
                               OpenSslForm::kPrefetchedEvp);
}

// The initializer runs during static initialization, so the benchmarks are known before main
// starts them. The bool exists only to give the lambda a place to run.
const bool registered = [] {
  benchmark::RegisterBenchmark("password/send_login_request", SendLoginRequest);
  benchmark::RegisterBenchmark("password/send_login_request/floor_evp_prefetched",
                               SendLoginRequestFloor, OpenSslForm::kPrefetchedEvp);
  benchmark::RegisterBenchmark("password/send_login_request/floor_openssl_oneshot",
                               SendLoginRequestFloor, OpenSslForm::kOneShot);
  benchmark::RegisterBenchmark("pair/password/evp_prefetched", SendLoginRequestPair,
                               OpenSslForm::kPrefetchedEvp);
  benchmark::RegisterBenchmark("pair/password/openssl_oneshot", SendLoginRequestPair,
                               OpenSslForm::kOneShot);
  RegisterDigest("16B", 16);
  RegisterDigest("1MiB", std::size_t{1} << 20);
  return true;
}();

}  // namespace
}  // namespace zemlogin_bench

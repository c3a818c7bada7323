// libFuzzer target: SHA1 against a reference SHA-1 (OpenSSL's; on Windows the
// system's own, through BCrypt), on the bytes before the input's first zero
// byte, with fresh and reused objects.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <bcrypt.h>  // after windows.h, whose types it uses
#else
#include <openssl/evp.h>
#endif

#include "support/sha1.h"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "sha1_fuzzer: %s\n", what);
  std::abort();
}

std::string Reference(const std::string& text) {
  unsigned char digest[64];
  unsigned int length = 20;
#if defined(_WIN32)
  static BCRYPT_ALG_HANDLE algorithm = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA1_ALGORITHM, nullptr, 0) != 0) {
      Finding("BCrypt has no SHA-1");
    }
    return handle;
  }();
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) != 0 ||
      BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(text.data())),
                     static_cast<ULONG>(text.size()), 0) != 0 ||
      BCryptFinishHash(hash, digest, length, 0) != 0) {
    Finding("BCrypt could not digest");
  }
  BCryptDestroyHash(hash);
#else
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr) != 1 ||
      length != 20) {
    Finding("OpenSSL could not digest");
  }
#endif
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

// Digests `input` into a buffer pre-filled with a sentinel; checks nothing past
// the 41 bytes was written.
std::string Digest(ZemLogin::SHA1& sha1, const char* input) {
  char output[64];
  std::memset(output, 0x5A, sizeof output);
  if (!sha1.SHA_GO(input, output)) Finding("SHA_GO failed on valid pointers");
  if (output[40] != '\0') Finding("the digest text is not terminated at 40");
  for (std::size_t i = 41; i < sizeof output; ++i) {
    if (output[i] != 0x5A) Finding("SHA_GO wrote past its 41 bytes");
  }
  return std::string(output, 40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ZemLogin::SHA1* reused = new ZemLogin::SHA1();  // carries every earlier input's state
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text(bytes.c_str());  // SHA_GO stops at the first zero byte
  const std::string expected = Reference(text);

  ZemLogin::SHA1 fresh;
  if (Digest(fresh, bytes.c_str()) != expected)
    Finding("a fresh object's digest differs from OpenSSL's");
  if (Digest(fresh, bytes.c_str()) != expected) Finding("a second digest on one object differs");
  if (Digest(*reused, bytes.c_str()) != expected)
    Finding("a reused object's digest differs from OpenSSL's");

  char untouched[41];
  std::memset(untouched, 0x5A, sizeof untouched);
  if (fresh.SHA_GO(nullptr, untouched) || fresh.SHA_GO(bytes.c_str(), nullptr)) {
    Finding("SHA_GO accepted a null pointer");
  }
  for (char c : untouched) {
    if (c != 0x5A) Finding("SHA_GO wrote with a null input");
  }
  return 0;
}

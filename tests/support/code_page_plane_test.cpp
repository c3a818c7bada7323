// Every BMP code point through HostToAnsi (what SendLoginRequest sends), compared
// with the bytes Windows gives in code pages 1252 and 936. The expected bytes are
// kept as one digest per block of 256 code points (code_page_planes.h), written
// by this test's Windows build under Wine; the Linux build, whose conversion
// stands in for the code page with iconv, compares against the same digests.
//
// To write them again, run the Windows build under Wine once per code page with
// ZEMLOGIN_PRINT_PLANE_DIGESTS=1 (text_conversion_test@wine-cp1252 and @wine-cp936)
// and paste the lines it prints into code_page_planes.h.
#include "support/text_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/code_page_planes.h"
#include "support/test_codeset.h"
#include "test_helpers/utf8.h"

namespace ZemLogin {
namespace {

using testing_support::Codeset;
using testing_support::CodesetTest;
using testing_support::Hex;

using CodePagePlaneTest = CodesetTest;

constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ull;

void Feed(std::uint64_t& digest, unsigned char byte) {
  digest ^= byte;
  digest *= kFnvPrime;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The bytes of one code point; NUL is left out, it ends every host string.
std::string BytesOf(char32_t c) { return HostToAnsi(std::u16string(1, static_cast<char16_t>(c))); }

// Digest of one block: for each code point, its byte count, then its bytes.
std::uint64_t BlockDigest(unsigned block) {
  std::uint64_t digest = kFnvOffset;
  for (char32_t c = block << 8; c < (block + 1) << 8; ++c) {
    if (c == 0 || IsSurrogate(c)) continue;
    const std::string bytes = BytesOf(c);
    Feed(digest, static_cast<unsigned char>(bytes.size()));
    for (char byte : bytes) Feed(digest, static_cast<unsigned char>(byte));
  }
  return digest;
}

const std::uint64_t* ExpectedBlocks(Codeset codeset) {
  switch (codeset) {
    case Codeset::kCp1252:
      return testing_support::kCp1252PlaneDigests;
    case Codeset::kGbk:
      return testing_support::kCp936PlaneDigests;
    default:
      return nullptr;
  }
}

// Where no Windows digests apply, the codeset says the bytes itself: UTF-8
// gives each code point's UTF-8 form, ASCII keeps ASCII and makes the rest '?'.
void ExpectEveryCodePointAsItsCodesetSays(Codeset codeset) {
  int wrong = 0;
  for (char32_t c = 1; c <= 0xFFFF; ++c) {
    if (IsSurrogate(c)) continue;
    const std::u16string unit(1, static_cast<char16_t>(c));
    const std::string expected = codeset == Codeset::kUtf8 ? test_helpers::Utf8(unit)
                                 : c < 0x80                ? std::string(1, static_cast<char>(c))
                                                           : std::string("?");
    const std::string bytes = BytesOf(c);
    if (bytes != expected && ++wrong <= 20) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " gives " << Hex(bytes)
                    << ", expected " << Hex(expected);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(CodePagePlaneTest, EveryBmpCodePointGivesTheBytesWindowsGives) {
  const std::uint64_t* expected = ExpectedBlocks(codeset_);
  if (std::getenv("ZEMLOGIN_PRINT_PLANE_DIGESTS") != nullptr) {
    for (unsigned block = 0; block < 256; ++block) {
      std::printf("0x%016llXull,%s", static_cast<unsigned long long>(BlockDigest(block)),
                  block % 4 == 3 ? "\n" : " ");
    }
    return;
  }
  if (expected == nullptr) {
    ExpectEveryCodePointAsItsCodesetSays(codeset_);
    return;
  }
  for (unsigned block = 0; block < 256; ++block) {
    if (BlockDigest(block) == expected[block]) continue;
    // Names the block and shows what this build gives, for comparing by hand.
    std::string shown;
    for (char32_t c = block << 8; c < (block + 1) << 8; ++c) {
      if (c == 0 || IsSurrogate(c)) continue;
      const std::string bytes = BytesOf(c);
      if (bytes == "?") continue;
      char code[8];
      std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(c));
      shown += std::string(" U+") + code + "=" + Hex(bytes);
    }
    ADD_FAILURE() << "code points U+" << std::hex << (block << 8) << " to U+"
                  << ((block << 8) | 0xFF)
                  << " differ from Windows; this build gives (all others '?'):" << shown;
  }
}

TEST_F(CodePagePlaneTest, EveryEncodedCodePointDecodesToItself) {
  int wrong = 0;
  for (char32_t c = 1; c <= 0xFFFF; ++c) {
    if (IsSurrogate(c)) continue;
    const std::string bytes = BytesOf(c);
    if (bytes == "?" && c != u'?') continue;  // missing from the code page
    const HostText back = AnsiToHost(bytes);
    if (back == std::u16string(1, static_cast<char16_t>(c))) continue;
    if (++wrong <= 20) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " -> " << Hex(bytes)
                    << " -> " << Hex(back.value_or(u""));
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace ZemLogin

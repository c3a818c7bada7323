// UTF-16 <-> active code page in each test codeset: NULs kept, missing
// characters, long texts, and per-thread conversion state.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>

#include "support/test_codeset.h"

namespace ZemLogin::platform {
namespace {

using namespace std::literals;
using testing_support::CodesetTest;
using testing_support::Hex;
using testing_support::PerCodeset;

using CodePageTest = CodesetTest;

TEST_F(CodePageTest, NulCharactersAreKeptBothWays) {
  const PerCodeset<std::string_view> ansi{"a\0\xC3\xA9\0"sv, "a\0\xE9\0"sv, "a\0\xA8\xA6\0"sv,
                                          "a\0?\0"sv};
  EXPECT_EQ(Hex(Utf16ToAnsi(u"a\0\u00E9\0"sv, BestFit::kForbidden)), Hex(ansi.For(codeset_)));
  EXPECT_EQ(Hex(AnsiToUtf16("a\0b\0"sv)), Hex(u"a\0b\0"sv));
}

TEST_F(CodePageTest, MissingCharactersBecomeTheDefaultCharacterWithEitherBestFitSetting) {
  // Neither character has a look-alike in CP1252, GBK or ASCII.
  const std::u16string_view text = u"\u0F00\U0001F600";
  const PerCodeset<std::string_view> ansi{"\xE0\xBC\x80\xF0\x9F\x98\x80", "??", "??", "??"};
  for (BestFit bestFit : {BestFit::kForbidden, BestFit::kAllowed}) {
    SCOPED_TRACE(bestFit == BestFit::kAllowed ? "best fit allowed" : "best fit forbidden");
    EXPECT_EQ(Hex(Utf16ToAnsi(text, bestFit)), Hex(ansi.For(codeset_)));
  }
}

TEST_F(CodePageTest, BytesWithoutACharacterDecodeToReplacementCharacters) {
  // 0x81 followed by 0x20 is no GBK character. As in Windows' code pages, 0x81
  // is U+0081 in CP1252 (iconv's CP1252 has no character there) and the single
  // byte 0xFF is U+F8F5 in GBK (iconv's GBK has none).
  const PerCodeset<std::u16string_view> host{u"\uFFFD \uFFFD", u"\u0081 \u00FF", u"\uFFFD \uF8F5",
                                             u"\uFFFD \uFFFD"};
  EXPECT_EQ(Hex(AnsiToUtf16("\x81 \xFF")), Hex(host.For(codeset_)));
}

// The iconv conversions read their input in windows of 256 bytes: a character
// may start in one window and end in the next.
TEST_F(CodePageTest, ACharacterAcrossTheEndOfAnInputWindowConvertsWhole) {
  const std::u16string units(127, u'a');  // 254 bytes: the next unit ends the window
  const std::string bytes(255, 'a');
  const struct {
    const char* name;
    std::u16string host;
    PerCodeset<std::string_view> ansi;
  } encodings[] = {
      // A missing pair is one '?' wherever the window ends.
      {"surrogate pair",
       units + u"\U0001F600"
               u"b",
       {"\xF0\x9F\x98\x80"
        "b",
        "?b", "?b", "?b"}},
      {"user-defined character",
       units + u"\uE000"
               u"b",
       {"\xEE\x80\x80"
        "b",
        "?b",
        "\xAA\xA1"
        "b",
        "?b"}},
      // iconv drops tag characters silently; they are missing characters too.
      {"tag character",
       units + u"\U000E001B"
               u"b",
       {"\xF3\xA0\x80\x9B"
        "b",
        "?b", "?b", "?b"}},
  };
  for (const auto& row : encodings) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Hex(Utf16ToAnsi(row.host, BestFit::kForbidden)),
              Hex(std::string(127, 'a') + std::string(row.ansi.For(codeset_))));
  }
  const struct {
    const char* name;
    std::string ansi;
    PerCodeset<std::u16string_view> host;
  } decodings[] = {
      {"double-byte character",
       bytes + "\xD6\xD0"
               "b",
       {u"\uFFFD\uFFFD"
        u"b",
        u"\u00D6\u00D0"
        u"b",
        u"\u4E2D"
        u"b",
        u"\uFFFD\uFFFD"
        u"b"}},
      {"user-defined character",
       bytes + "\xAA\xA1"
               "b",
       {u"\uFFFD\uFFFD"
        u"b",
        u"\u00AA\u00A1"
        u"b",
        u"\uE000"
        u"b",
        u"\uFFFD\uFFFD"
        u"b"}},
  };
  for (const auto& row : decodings) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Hex(AnsiToUtf16(row.ansi)),
              Hex(std::u16string(255, u'a') + std::u16string(row.host.For(codeset_))));
  }
}

TEST_F(CodePageTest, LongTextsConvertWhole) {
  std::u16string host;
  std::string expectedAnsi;
  const PerCodeset<std::string_view> piece{
      "\xE4\xB8\xAD"
      "a",
      "?a",
      "\xD6\xD0"
      "a",
      "?a"};
  for (int i = 0; i < 20000; ++i) {
    host +=
        u"\u4E2D"
        u"a";
    expectedAnsi += piece.For(codeset_);
  }
  const std::string ansi = Utf16ToAnsi(host, BestFit::kForbidden);
  EXPECT_EQ(ansi.size(), expectedAnsi.size());
  EXPECT_TRUE(ansi == expectedAnsi);

  const PerCodeset<std::u16string_view> decodedPiece{
      u"\u4E2D"
      u"a",
      u"?a",
      u"\u4E2D"
      u"a",
      u"?a"};
  std::u16string expectedHost;
  for (int i = 0; i < 20000; ++i) expectedHost += decodedPiece.For(codeset_);
  const std::u16string back = AnsiToUtf16(ansi);
  EXPECT_EQ(back.size(), expectedHost.size());
  EXPECT_TRUE(back == expectedHost);
}

TEST_F(CodePageTest, ConversionsOnAnotherThreadGiveTheSameBytes) {
  const std::u16string text = u"\u00E9\u4E2D\xD800x";
  const std::string here = Utf16ToAnsi(text, BestFit::kForbidden);
  std::string there;
  std::u16string thereBack;
  std::thread worker([&] {
    there = Utf16ToAnsi(text, BestFit::kForbidden);
    thereBack = AnsiToUtf16(there);
  });
  worker.join();
  EXPECT_EQ(Hex(there), Hex(here));
  EXPECT_EQ(Hex(thereBack), Hex(AnsiToUtf16(here)));
}

TEST_F(CodePageTest, AConversionCutShortLeavesNoStateBehind) {
  // A GBK lead byte at the end, then a fresh conversion of ASCII text.
  AnsiToUtf16("\xD6");
  EXPECT_EQ(Hex(AnsiToUtf16("ok")), Hex(u"ok"));
  Utf16ToAnsi(u"\xD800", BestFit::kForbidden);
  EXPECT_EQ(Hex(Utf16ToAnsi(u"ok", BestFit::kForbidden)), Hex("ok"));
}

TEST_F(CodePageTest, EmptyTextsStayEmpty) {
  EXPECT_EQ(Utf16ToAnsi(u"", BestFit::kForbidden), "");
  EXPECT_EQ(Utf16ToAnsi(u"", BestFit::kAllowed), "");
  EXPECT_EQ(AnsiToUtf16(""), u"");
  EXPECT_EQ(Utf8ToUtf16(""), u"");
}

}  // namespace
}  // namespace ZemLogin::platform

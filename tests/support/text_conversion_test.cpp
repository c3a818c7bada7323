// Host, ANSI and UTF-8 conversions, checked byte for byte in each test codeset.
#include "support/text_conversion.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "support/test_codeset.h"

namespace ZemLogin {
namespace {

using namespace std::literals;
using testing_support::Codeset;
using testing_support::CodesetTest;
using testing_support::Hex;
using testing_support::PerCodeset;

using TextConversionTest = CodesetTest;

struct HostToAnsiRow {
  const char* name;
  std::u16string_view host;
  PerCodeset<std::string_view> ansi;
};

const HostToAnsiRow kHostToAnsiRows[] = {
    {"ascii", u"Login 42", {"Login 42", "Login 42", "Login 42", "Login 42"}},
    {"e acute", u"\u00E9", {"\xC3\xA9", "\xE9", "\xA8\xA6", "?"}},
    {"CJK character", u"\u4E2D", {"\xE4\xB8\xAD", "?", "\xD6\xD0", "?"}},
    {"Cyrillic", u"\u0416", {"\xD0\x96", "?", "\xA7\xA8", "?"}},
    {"euro sign", u"\u20AC", {"\xE2\x82\xAC", "\x80", "\x80", "?"}},
    // Best fit would give 'A' in CP1252: it must not be used here.
    {"A with macron", u"\u0100", {"\xC4\x80", "?", "?", "?"}},
#if defined(_WIN32)
    // WideCharToMultiByte gives one default character per UTF-16 unit.
    {"surrogate pair", u"\U0001F600", {"\xF0\x9F\x98\x80", "??", "??", "?"}},
#else
    {"surrogate pair", u"\U0001F600", {"\xF0\x9F\x98\x80", "?", "?", "?"}},
#endif
    {"unpaired high surrogate",
     u"a\xD800"
     "b",
     {"a\xEF\xBF\xBD"
      "b",
      "a?b", "a?b", "a?b"}},
    {"unpaired low surrogate", u"\xDC00", {"\xEF\xBF\xBD", "?", "?", "?"}},
    {"embedded NUL", u"ab\0\u4E2D"sv, {"ab", "ab", "ab", "ab"}},
    {"NUL first", u"\0ab"sv, {"", "", "", ""}},
    {"high surrogate before a NUL", u"a\xD800\0\xDC00"sv, {"a\xEF\xBF\xBD", "a?", "a?", "a?"}},
    {"empty", u"", {"", "", "", ""}},
};

TEST_F(TextConversionTest, HostToAnsiGivesTheCodePageBytesWithoutBestFit) {
  for (const HostToAnsiRow& row : kHostToAnsiRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Hex(HostToAnsi(std::u16string(row.host))), Hex(row.ansi.For(codeset_)));
  }
}

TEST_F(TextConversionTest, HostToAnsiEndsAtTheFirstNulWhereverItFalls) {
  // The NUL is looked for in runs of 64 units: at either edge of a run, just
  // past one, and at the start of the third. The other units have the top bit
  // set or clear, next to the bit the search tests.
  const char16_t fill[] = {u'a', 0x8000, 0xFFFF, 0x7FFF, 0x0100, 0x4E2D};
  for (std::size_t nul : {0, 1, 62, 63, 64, 65, 127, 128, 129, 191, 192}) {
    SCOPED_TRACE("NUL at unit " + std::to_string(nul));
    std::u16string text(260, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = fill[i % std::size(fill)];
    text[nul] = u'\0';
    EXPECT_EQ(Hex(HostToAnsi(text)), Hex(HostToAnsi(text.substr(0, nul))));
    EXPECT_EQ(HostToAnsi(text.substr(0, nul)).find('\0'), std::string::npos);
  }
  std::u16string whole(128, u'a');
  EXPECT_EQ(HostToAnsi(whole), std::string(128, 'a')) << "without a NUL the text is whole";
}

TEST_F(TextConversionTest, HostToAnsiOfAnAbsentStringIsEmpty) {
  EXPECT_EQ(HostToAnsi(std::nullopt), "");
}

TEST_F(TextConversionTest, TranslateStringRefusesAbsentAndEmptyAndKeepsTheOutput) {
  const struct {
    const char* name;
    HostText in;
  } rows[] = {{"absent", std::nullopt}, {"empty", std::u16string()}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string out = "unchanged";
    EXPECT_FALSE(TranslateString(out, row.in));
    EXPECT_EQ(out, "unchanged");
  }
}

TEST_F(TextConversionTest, TranslateStringReplacesTheOutputWithTheConversion) {
  for (const HostToAnsiRow& row : kHostToAnsiRows) {
    if (row.host.empty()) continue;  // refused, see above
    SCOPED_TRACE(row.name);
    std::string out = "previous content";
    EXPECT_TRUE(TranslateString(out, std::u16string(row.host)));
    EXPECT_EQ(Hex(out), Hex(row.ansi.For(codeset_)));
  }
}

struct AnsiToHostRow {
  const char* name;
  std::string_view ansi;
  PerCodeset<std::u16string_view> host;
};

const AnsiToHostRow kAnsiToHostRows[] = {
    {"ascii", "uid=7", {u"uid=7", u"uid=7", u"uid=7", u"uid=7"}},
    {"GBK bytes of a CJK character",
     "\xD6\xD0",
     {u"\uFFFD\uFFFD", u"\u00D6\u00D0", u"\u4E2D", u"\uFFFD\uFFFD"}},
    {"UTF-8 bytes of e acute",
     "\xC3\xA9",
     {u"\u00E9", u"\u00C3\u00A9", u"\u8305", u"\uFFFD\uFFFD"}},
#if defined(_WIN32)
    // Code page 936 decodes a lead byte without its trail byte as '?'.
    {"lone byte E9", "\xE9", {u"\uFFFD", u"\u00E9", u"?", u"\uFFFD"}},
#else
    {"lone byte E9", "\xE9", {u"\uFFFD", u"\u00E9", u"\uFFFD", u"\uFFFD"}},
#endif
    {"byte 80", "x\x80", {u"x\uFFFD", u"x\u20AC", u"x\u20AC", u"x\uFFFD"}},
    {"embedded NUL", "ab\0cd"sv, {u"ab", u"ab", u"ab", u"ab"}},
    {"empty", "", {u"", u"", u"", u""}},
};

TEST_F(TextConversionTest, AnsiToHostDecodesUpToTheFirstNul) {
  for (const AnsiToHostRow& row : kAnsiToHostRows) {
    SCOPED_TRACE(row.name);
    const std::u16string expected(row.host.For(codeset_));
    const HostText fromView = AnsiToHost(row.ansi);
    ASSERT_TRUE(fromView.has_value());
    EXPECT_EQ(Hex(*fromView), Hex(expected));

    // The pointer form sees the same text through its terminating NUL.
    const std::string terminated(row.ansi);
    const HostText fromPointer = AnsiToHost(terminated.c_str());
    ASSERT_TRUE(fromPointer.has_value());
    EXPECT_EQ(Hex(*fromPointer), Hex(expected));
  }
}

TEST_F(TextConversionTest, AnsiToHostOfANullPointerIsAnEmptyNotAnAbsentString) {
  const HostText host = AnsiToHost(static_cast<const char*>(nullptr));
  ASSERT_TRUE(host.has_value());
  EXPECT_EQ(*host, u"");
}

struct Utf8ToAnsiRow {
  const char* name;
  std::string_view utf8;
  PerCodeset<std::string_view> ansi;
};

const Utf8ToAnsiRow kUtf8ToAnsiRows[] = {
    {"ascii", "ok", {"ok", "ok", "ok", "ok"}},
    {"CJK character", "\xE4\xB8\xAD", {"\xE4\xB8\xAD", "?", "\xD6\xD0", "?"}},
    {"e acute", "\xC3\xA9", {"\xC3\xA9", "\xE9", "\xA8\xA6", "?"}},
    // No look-alikes here: a missing character is one default character.
    {"Cyrillic", "\xD0\x96", {"\xD0\x96", "?", "\xA7\xA8", "?"}},
#if defined(_WIN32)
    // Except the platform's best fit, which this conversion allows: 'A' in
    // CP1252, and GBK's a with macron.
    {"A with macron", "\xC4\x80", {"\xC4\x80", "A", "\xA8\xA1", "?"}},
#else
    {"A with macron", "\xC4\x80", {"\xC4\x80", "?", "?", "?"}},
#endif
    {"truncated sequence", "a\xC3(b", {"a\xEF\xBF\xBD(b", "a?(b", "a?(b", "a?(b"}},
#if defined(_WIN32)
    // The platform decoder takes the lead byte with its first continuation byte.
    {"encoded surrogate", "\xED\xA0\x80", {"\xEF\xBF\xBD\xEF\xBF\xBD", "??", "??", "??"}},
#else
    {"encoded surrogate",
     "\xED\xA0\x80",
     {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "???", "???", "???"}},
#endif
    {"embedded NUL", "ab\0\xC3\xA9"sv, {"ab", "ab", "ab", "ab"}},
    {"NUL first", "\0abc"sv, {"", "", "", ""}},
    {"empty", "", {"", "", "", ""}},
};

TEST_F(TextConversionTest, Utf8ToStringGivesTheCodePageBytes) {
  for (const Utf8ToAnsiRow& row : kUtf8ToAnsiRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Hex(UTF8_To_string(std::string(row.utf8))), Hex(row.ansi.For(codeset_)));
  }
}

// Through the code page, whether or not the ANSI text is made on the way: in a
// UTF-8 codeset the host string is decoded straight from the UTF-8 text.
TEST_F(TextConversionTest, Utf8ToHostIsTheHostStringOfTheCodePageBytes) {
  for (const Utf8ToAnsiRow& row : kUtf8ToAnsiRows) {
    SCOPED_TRACE(row.name);
    const HostText host = Utf8ToHost(row.utf8);
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(Hex(*host), Hex(*AnsiToHost(row.ansi.For(codeset_))));
  }
  // Outside the BMP: a pair where the code page holds it, the default character elsewhere.
  const HostText emoji = Utf8ToHost("ð");
  ASSERT_TRUE(emoji.has_value());
  EXPECT_EQ(Hex(*emoji), Hex(*AnsiToHost(UTF8_To_string("ð"))));
}

TEST_F(TextConversionTest, WidenShortAsciiIsAnsiToHostOfTextsItTakes) {
  constexpr std::size_t kCapacity = 8;
  struct Row {
    const char* name;
    const char* ansi;
    bool taken;
  };
  const Row rows[] = {
      {"ascii", "Log 42", true},
      {"as long as the room", "12345678", true},
      {"one longer", "123456789", false},
      {"control characters and DEL", "\t\r\n\x7F", true},
      {"a byte above ASCII", "ab\xE9", false},
      {"a byte above ASCII past the room", "12345678\xE9", false},
      {"ends at the first NUL", "ab\0\xE9", true},
      {"empty", "", true},
      {"null", nullptr, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    char16_t units[kCapacity + 1];
    const std::optional<std::size_t> length = WidenShortAscii(row.ansi, units, kCapacity);
    ASSERT_EQ(length.has_value(), row.taken);
    if (!length) continue;
    EXPECT_EQ(units[*length], u'\0');
    EXPECT_EQ(Hex(std::u16string_view(units, *length)), Hex(*AnsiToHost(row.ansi)));
  }
}

// Lengths on both sides of the 16-byte blocks the widening works in, with the
// last block overlapping the one before it or not.
TEST(WidenIfAscii, WidensEveryLengthAndFindsAByteAboveAsciiAnywhere) {
  for (const std::size_t length : {0, 1, 7, 15, 16, 17, 31, 32, 33, 47, 48, 255, 256}) {
    SCOPED_TRACE(length);
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(0x20 + (i * 7) % 0x60);
    std::u16string units(length, u'\xFFFF');
    ASSERT_TRUE(WidenIfAscii(text.data(), length, units.data()));
    EXPECT_EQ(Hex(units), Hex(std::u16string(text.begin(), text.end())));
    if (length == 0) continue;
    for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      for (const unsigned byte : {0x80u, 0xC3u, 0xFFu}) {
        std::string above = text;
        above[at] = static_cast<char>(byte);
        EXPECT_FALSE(WidenIfAscii(above.data(), length, units.data()))
            << "byte " << byte << " at " << at;
      }
    }
  }
}

TEST(WidenIfAscii, TakesEveryByteBelow0x80AndNoOther) {
  std::string text(33, 'a');
  char16_t units[33];
  for (unsigned byte = 0; byte < 256; ++byte) {
    text[20] = static_cast<char>(byte);
    EXPECT_EQ(WidenIfAscii(text.data(), text.size(), units), byte < 0x80) << byte;
    if (byte < 0x80) {
      EXPECT_EQ(units[20], static_cast<char16_t>(byte));
    }
  }
}

TEST_F(TextConversionTest, WidenShortAsciiTakesALogLineAsLongAsItsRoom) {
  constexpr std::size_t kCapacity = 256;
  char16_t units[kCapacity + 1];
  const std::string line(kCapacity, 'x');
  const std::optional<std::size_t> length = WidenShortAscii(line.c_str(), units, kCapacity);
  ASSERT_EQ(length, kCapacity);
  EXPECT_EQ(units[kCapacity], u'\0');
  EXPECT_EQ(Hex(std::u16string_view(units, kCapacity)), Hex(*AnsiToHost(line.c_str())));
  EXPECT_FALSE(WidenShortAscii((line + "y").c_str(), units, kCapacity));
  EXPECT_FALSE(WidenShortAscii((line.substr(1) + "\xE9").c_str(), units, kCapacity));
}

TEST_F(TextConversionTest, RoundTripThroughTheHostKeepsRepresentableText) {
  const std::u16string host = u"Account \u00E9 \u4E2D";
  const std::string ansi = HostToAnsi(host);
  const HostText back = AnsiToHost(ansi.c_str());
  ASSERT_TRUE(back.has_value());
  const PerCodeset<std::u16string_view> expected{host, u"Account \u00E9 ?", host, u"Account ? ?"};
  EXPECT_EQ(Hex(*back), Hex(expected.For(codeset_)));
}

}  // namespace
}  // namespace ZemLogin

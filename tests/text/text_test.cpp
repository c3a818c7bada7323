// ZemLogin::ToUtf8 and ZemLogin::FromUtf8: exact bytes at every encoding
// boundary, the round trip of every scalar value, and the replacement of what
// is not well formed.
#include "zemlogin/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using ZemLogin::FromUtf8;
using ZemLogin::HostString;
using ZemLogin::ToUtf8;

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out += static_cast<char>(v);
  return out;
}

std::u16string Units(std::initializer_list<unsigned> values) {
  std::u16string out;
  for (unsigned v : values) out += static_cast<char16_t>(v);
  return out;
}

constexpr unsigned R = 0xFFFD;

TEST(TextTest, EncodesEachLengthAtItsBoundaries) {
  EXPECT_EQ(ToUtf8(u"zo\u00EB"), Bytes({0x7A, 0x6F, 0xC3, 0xAB}));
  EXPECT_EQ(ToUtf8(Units({0x7F})), Bytes({0x7F}));
  EXPECT_EQ(ToUtf8(Units({0x80})), Bytes({0xC2, 0x80}));
  EXPECT_EQ(ToUtf8(Units({0x7FF})), Bytes({0xDF, 0xBF}));
  EXPECT_EQ(ToUtf8(Units({0x800})), Bytes({0xE0, 0xA0, 0x80}));
  EXPECT_EQ(ToUtf8(Units({0x4E2D})), Bytes({0xE4, 0xB8, 0xAD}));
  EXPECT_EQ(ToUtf8(Units({0xFFFF})), Bytes({0xEF, 0xBF, 0xBF}));
  EXPECT_EQ(ToUtf8(Units({0xD800, 0xDC00})), Bytes({0xF0, 0x90, 0x80, 0x80}));  // U+10000
  EXPECT_EQ(ToUtf8(Units({0xD83D, 0xDE00})), Bytes({0xF0, 0x9F, 0x98, 0x80}));  // U+1F600
  EXPECT_EQ(ToUtf8(Units({0xDBFF, 0xDFFF})), Bytes({0xF4, 0x8F, 0xBF, 0xBF}));  // U+10FFFF
}

TEST(TextTest, DecodesEachLengthAtItsBoundaries) {
  EXPECT_EQ(FromUtf8(Bytes({0x7A, 0x6F, 0xC3, 0xAB})), u"zo\u00EB");
  EXPECT_EQ(FromUtf8(Bytes({0xC2, 0x80})), Units({0x80}));
  EXPECT_EQ(FromUtf8(Bytes({0xDF, 0xBF})), Units({0x7FF}));
  EXPECT_EQ(FromUtf8(Bytes({0xE0, 0xA0, 0x80})), Units({0x800}));
  EXPECT_EQ(FromUtf8(Bytes({0xED, 0x9F, 0xBF})), Units({0xD7FF}));
  EXPECT_EQ(FromUtf8(Bytes({0xEE, 0x80, 0x80})), Units({0xE000}));
  EXPECT_EQ(FromUtf8(Bytes({0xF0, 0x90, 0x80, 0x80})), Units({0xD800, 0xDC00}));
  EXPECT_EQ(FromUtf8(Bytes({0xF4, 0x8F, 0xBF, 0xBF})), Units({0xDBFF, 0xDFFF}));
}

TEST(TextTest, EveryScalarValueSurvivesTheRoundTrip) {
  std::u16string all;
  for (unsigned c = 0; c < 0x10000; ++c) {
    if (c < 0xD800 || c > 0xDFFF) all += static_cast<char16_t>(c);
  }
  for (unsigned c = 0x10000; c <= 0x10FFFF; ++c) {
    all += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    all += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  const std::string bytes = ToUtf8(all);
  // 128 one-byte, 1920 two-byte, 61440 three-byte (surrogates excluded) and
  // 1048576 four-byte values.
  EXPECT_EQ(bytes.size(), 128u + 1920u * 2 + 61440u * 3 + 1048576u * 4);
  EXPECT_EQ(FromUtf8(bytes), all);
  // The NUL is text like any other: it neither ends nor shortens anything.
  EXPECT_EQ(ToUtf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(FromUtf8(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(TextTest, UnpairedSurrogatesBecomeReplacementCharacters) {
  const std::string r = Bytes({0xEF, 0xBF, 0xBD});
  EXPECT_EQ(ToUtf8(Units({0xD800})), r);              // high at the end
  EXPECT_EQ(ToUtf8(Units({0xD800, 'x'})), r + "x");   // high, then no low
  EXPECT_EQ(ToUtf8(Units({0xDC00, 'x'})), r + "x");   // low alone
  EXPECT_EQ(ToUtf8(Units({0xDC00, 0xD800})), r + r);  // the pair reversed
  EXPECT_EQ(ToUtf8(Units({0xD800, 0xD800, 0xDC00})), r + Bytes({0xF0, 0x90, 0x80, 0x80}));
}

TEST(TextTest, EachMaximalIllFormedSubsequenceBecomesOneReplacement) {
  // The example of the Unicode Standard, section 3.9.
  EXPECT_EQ(FromUtf8(Bytes(
                {0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62, 0x80, 0x63, 0x80, 0xBF, 0x64})),
            Units({'a', R, R, R, 'b', R, 'c', R, R, 'd'}));
  EXPECT_EQ(FromUtf8(Bytes({0xC0, 0xAF})), Units({R, R}));           // overlong '/'
  EXPECT_EQ(FromUtf8(Bytes({0xE0, 0x80, 0xAF})), Units({R, R, R}));  // overlong
  EXPECT_EQ(FromUtf8(Bytes({0xED, 0xA0, 0x80})), Units({R, R, R}));  // an encoded surrogate
  EXPECT_EQ(FromUtf8(Bytes({0xF4, 0x90, 0x80, 0x80})), Units({R, R, R, R}));  // above U+10FFFF
  EXPECT_EQ(FromUtf8(Bytes({0xE4, 0xB8})), Units({R}));            // cut short at the end
  EXPECT_EQ(FromUtf8(Bytes({0xE4, 0xB8, 'x'})), Units({R, 'x'}));  // cut short before text
  EXPECT_EQ(FromUtf8(Bytes({0xF0, 0x9F, 0x98})), Units({R}));
  EXPECT_EQ(FromUtf8(Bytes({0xF5, 0xFE, 0xFF})),
            Units({R, R, R}));  // bytes no sequence starts with
}

TEST(TextTest, AbsentAndEmptyGiveEmptyBytes) {
  EXPECT_EQ(ToUtf8(HostString()), "");
  EXPECT_EQ(ToUtf8(HostString(std::u16string())), "");
  EXPECT_EQ(ToUtf8(HostString(u"reply")), "reply");
  EXPECT_EQ(ToUtf8(static_cast<const char16_t*>(nullptr)), "");
  const HostString back = FromUtf8("");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, u"");
}

TEST(TextTest, TheLocaleDoesNotMatter) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(ToUtf8(u"zo\u00EB \u4E2D"), Bytes({0x7A, 0x6F, 0xC3, 0xAB, 0x20, 0xE4, 0xB8, 0xAD}));
  EXPECT_EQ(FromUtf8(Bytes({0x7A, 0x6F, 0xC3, 0xAB})), u"zo\u00EB");
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace

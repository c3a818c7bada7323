// Tests of the tools' shared helpers: UTF-16/UTF-8, frames, line splitting, SHA-1, JSON lines.
#include <string>

#include <gtest/gtest.h>

#include "common/json_line.h"
#include "common/sha1_hex.h"
#include "common/utf16.h"
#include "common/wire_frame.h"

namespace {

using namespace zemtools;

TEST(Utf16Test, RoundTripsEveryPlane) {
  const std::u16string text = u"a\u00e9\u4e2d\U0001F600z";
  EXPECT_EQ(Utf16ToUtf8(text), "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z");
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
}

TEST(Utf16Test, MalformedInputBecomesReplacementCharacters) {
  struct Row {
    const char* name;
    std::string utf8;
    std::u16string expected;
  } rows[] = {
      {"lone continuation", "a\x80" "b", u"a\uFFFDb"},
      {"truncated sequence at end", "a\xe4\xb8", u"a\uFFFD"},
      {"overlong slash", "\xc0\xaf", u"\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD"},
      {"invalid lead byte", "\xff", u"\uFFFD"},
      {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Utf8ToUtf16(row.utf8), row.expected);
  }
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xef\xbf\xbd");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDC00') + u"x"), "\xef\xbf\xbdx");
}

TEST(Sha1HexTest, KnownDigestsAtBlockEdges) {
  EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),  // 56 bytes
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(Sha1Hex(std::string(64, 'a')), "0098ba824b5c16427bd7a1122a5a442a25ec644d");
  EXPECT_EQ(Sha1Hex("alice-pass").size(), 40u);
}

TEST(WireFrameTest, EncodeThenDecodeKeepsIdAndData) {
  const std::string data = "{\"cmd\":\"login\",\"user\":\"a\\\"b\"}\n\x01";
  const std::string line = EncodeFrame(18446744073709551615ull, data);
  ASSERT_EQ(line.back(), '\n');
  std::string error;
  const auto frame = DecodeFrame(line.substr(0, line.size() - 1), error);
  ASSERT_TRUE(frame) << error;
  EXPECT_EQ(frame->reqId, 18446744073709551615ull);
  EXPECT_EQ(frame->data, data);
}

TEST(WireFrameTest, RejectsMalformedFrames) {
  struct Row {
    const char* name;
    const char* line;
    const char* error;
  } rows[] = {
      {"not JSON", "hello", "frame is not JSON"},
      {"array", "[1,2]", "frame is not an object"},
      {"numeric reqId", R"({"reqId":1,"data":"x"})", "no reqId string"},
      {"missing data", R"({"reqId":"1"})", "no data string"},
      {"data object", R"({"reqId":"1","data":{}})", "no data string"},
      {"negative reqId", R"({"reqId":"-1","data":"x"})", "not a decimal uint64"},
      {"reqId overflow", R"({"reqId":"18446744073709551616","data":"x"})", "not a decimal uint64"},
      {"trailing garbage", R"({"reqId":"1","data":"x"} junk)", "frame is not JSON"},
      {"duplicate key", R"({"reqId":"1","reqId":"2","data":"x"})", "frame is not JSON"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    EXPECT_FALSE(DecodeFrame(row.line, error));
    EXPECT_NE(error.find(row.error), std::string::npos) << error;
  }
}

TEST(LineBufferTest, SplitsAcrossChunksAndDropsCarriageReturns) {
  LineBuffer lines;
  lines.Append("ab", 2);
  EXPECT_FALSE(lines.Next());
  lines.Append("c\r\nde\nf", 7);
  EXPECT_EQ(lines.Next(), "abc");
  EXPECT_EQ(lines.Next(), "de");
  EXPECT_FALSE(lines.Next());
  EXPECT_FALSE(lines.Overflowed());
}

TEST(LineBufferTest, OverflowsOnlyBeyondTheLimit) {
  LineBuffer fits;
  const std::string longest(kMaxFrameBytes, 'x');
  fits.Append(longest.data(), longest.size());
  fits.Append("\n", 1);
  EXPECT_EQ(fits.Next(), longest);

  LineBuffer tooLong;
  const std::string over(kMaxFrameBytes + 1, 'x');
  tooLong.Append(over.data(), over.size());
  EXPECT_FALSE(tooLong.Next());
  EXPECT_TRUE(tooLong.Overflowed());
  tooLong.Append("\nok\n", 4);
  EXPECT_FALSE(tooLong.Next()) << "a stream out of step yields nothing more";
}

TEST(JsonLineTest, KeepsKeyOrderAndMatchesItsValue) {
  JsonLine line;
  line.Add("event", "OnLoginSuccess").Add("action", 0).Add("uid", std::optional<std::string>{}).AddUnsigned("id", 18446744073709551615ull).Add("ok", true);
  EXPECT_EQ(line.Text(), R"({"event":"OnLoginSuccess","action":0,"uid":null,"id":18446744073709551615,"ok":true})");
  Json::Value parsed;
  ASSERT_TRUE(ParseStrictJson(line.Text(), parsed));
  EXPECT_EQ(parsed, line.Value());
  EXPECT_EQ(JsonQuote("a\"\\\n\x01\x7f\xc3\xa9"), "\"a\\\"\\\\\\n\\u0001\\u007f\xc3\xa9\"");
}

}  // namespace

// Tests of the tools' shared helpers: UTF-16/UTF-8, frames, line splitting, stable ids, JSON lines.
#include <string>

#include <gtest/gtest.h>

#include "common/json_line.h"
#include "common/stable_id.h"
#include "common/utf16.h"
#include "common/wire_frame.h"

namespace {

using namespace zemtools;

// Pins down the helpers that the tools' wire format and logs rest on, mostly through tables of
// inputs and expected results. The text tests fix how malformed UTF-8 and UTF-16 decode, and the
// frame and line-buffer tests fix what is rejected and how a stream recovers after an oversized
// line. The JSON line tests check that printed text parses back to the same value even when the
// input holds invalid bytes. Rows carry a name or text for SCOPED_TRACE, so a failure shows which
// one broke.
TEST(Utf16Test, RoundTripsEveryPlane) {
  // Covers UTF-8 lengths of one to four bytes; the last non-ASCII character is a surrogate pair in
  // UTF-16.
  const std::u16string text = u"a\u00e9\u4e2d\U0001F600z";
  EXPECT_EQ(Utf16ToUtf8(text), "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z");
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
}

// Each maximal ill-formed subsequence is one U+FFFD, as the bridge's own
// helpers (and Windows) decode: a byte that can start no sequence stands alone.
TEST(Utf16Test, MalformedInputBecomesReplacementCharacters) {
  struct Row {
    const char* name;
    std::string utf8;
    // One U+FFFD stands for each ill-formed piece. E4 B8 is a valid start cut short and gives one,
    // while A0 may not follow ED, so ED A0 80 gives three.
    std::u16string expected;
  } rows[] = {
      {"lone continuation",
       "a\x80"
       "b",
       u"a\uFFFDb"},
      {"truncated sequence at end", "a\xe4\xb8", u"a\uFFFD"},
      {"overlong slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead byte", "\xff", u"\uFFFD"},
      {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Utf8ToUtf16(row.utf8), row.expected);
  }
  // A surrogate without its partner, high or low, becomes U+FFFD, which is EF BF BD in UTF-8, and
  // the text after it survives.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xef\xbf\xbd");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDC00') + u"x"), "\xef\xbf\xbdx");
}

TEST(StableHexTest, SameTextSameIdDifferentTextDifferentId) {
  EXPECT_EQ(StableHex("demo-qq-friend", 12), StableHex("demo-qq-friend", 12));
  EXPECT_NE(StableHex("demo-qq-friend", 12), StableHex("demo-qq-friene", 12));
  EXPECT_EQ(StableHex("x", 40).size(), 40u);
  // Asking for more digits must not change the earlier ones, so ids of different lengths for one
  // text share their prefix.
  EXPECT_EQ(StableHex("x", 40).substr(0, 16), StableHex("x", 16))
      << "longer ids extend shorter ones";
  EXPECT_NE(StableHex("x", 32).substr(0, 16), StableHex("x", 32).substr(16)) << "each lane differs";
  // The 64-bit offset basis is 0xcbf29ce484222325, and the id shows its first 8 hex digits.
  EXPECT_EQ(StableHex("", 8), "cbf29ce4") << "FNV-1a of nothing is its offset basis";
}

TEST(WireFrameTest, EncodeThenDecodeKeepsIdAndData) {
  // Quotes, a newline and a control byte must all be escaped inside the frame, because a raw
  // newline would end the line early.
  const std::string data = "{\"cmd\":\"login\",\"user\":\"a\\\"b\"}\n\x01";
  const std::string line = EncodeFrame(18446744073709551615ull, data);
  ASSERT_EQ(line.back(), '\n');
  std::string error;
  // The decoder gets the line without its newline, the form in which LineBuffer hands lines out.
  const auto frame = DecodeFrame(line.substr(0, line.size() - 1), error);
  ASSERT_TRUE(frame) << error;
  EXPECT_EQ(frame->reqId, 18446744073709551615ull);
  EXPECT_EQ(frame->data, data);
}

TEST(WireFrameTest, RejectsMalformedFrames) {
  struct Row {
    const char* name;
    const char* line;
    // Only a fragment of the message, looked up with find, so the wording around it may change.
    // The overflow row uses 2^64, one more than the largest accepted id.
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
  // These 7 bytes complete "abc" from the earlier chunk, add "de", and leave "f" waiting for a
  // newline.
  lines.Append("c\r\nde\nf", 7);
  EXPECT_EQ(lines.Next(), "abc");
  EXPECT_EQ(lines.Next(), "de");
  EXPECT_FALSE(lines.Next());
  EXPECT_FALSE(lines.Overflowed());
}

TEST(LineBufferTest, AnOversizedLineIsDiscardedButCountedAndTheStreamGoesOn) {
  LineBuffer fits;
  // The limit is inclusive: a line of exactly kMaxFrameBytes still comes out whole.
  const std::string longest(kMaxFrameBytes, 'x');
  fits.Append(longest.data(), longest.size());
  fits.Append("\n", 1);
  EXPECT_EQ(fits.Next(), longest);

  LineBuffer lines;
  const std::string head = R"({"reqId":"42","data":")";
  // The payload alone fills the limit, so the head and the two closing bytes push the line over
  // it.
  const std::string over = head + std::string(kMaxFrameBytes, 'y') + "\"}";
  for (size_t at = 0; at < over.size(); at += 1000)  // arrives in pieces
    lines.Append(over.data() + at, std::min<size_t>(1000, over.size() - at));
  EXPECT_FALSE(lines.NextItem()) << "nothing before its newline";
  lines.Append("\nok\n", 4);
  const auto item = lines.NextItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind, LineBuffer::Item::Kind::Oversized);
  // The item reports the full length of the line but keeps only its first bytes, which are enough
  // for PeekReqId to tell which request was hit.
  EXPECT_EQ(item->length, over.size());
  EXPECT_EQ(item->text.size(), LineBuffer::kOversizedHeadBytes);
  EXPECT_EQ(PeekReqId(item->text), 42u);
  EXPECT_EQ(lines.Next(), "ok") << "the stream is still in step";
  EXPECT_FALSE(lines.Overflowed());
}

TEST(LineBufferTest, OverflowsPastTheDiscardLimit) {
  LineBuffer lines;
  const std::string chunk(64 * 1024, 'z');
  // The condition tests the bytes sent before each chunk, so the loop stops only once the total is
  // past the limit.
  for (size_t sent = 0; sent <= LineBuffer::kMaxDiscardBytes; sent += chunk.size())
    lines.Append(chunk.data(), chunk.size());
  EXPECT_TRUE(lines.Overflowed());
  // Overflow is final: unlike a merely oversized line, a later newline does not bring the buffer
  // back.
  lines.Append("\nok\n", 4);
  EXPECT_FALSE(lines.Next()) << "a stream out of step yields nothing more";
}

// The id must be a string, the first key, and closed by its quote. A head ending in "7 without the
// quote gives nothing, since more digits may have been cut off.
TEST(WireFrameTest, PeekReqIdReadsOnlyAFrameHead) {
  struct Row {
    const char* head;
    std::optional<std::uint64_t> id;
  } rows[] = {
      {R"({"reqId":"7","data":"x)", 7},
      {R"( { "reqId" : "18446744073709551615")", 18446744073709551615ull},
      {R"({"reqId":"18446744073709551616")", std::nullopt},
      {R"({"reqId":7)", std::nullopt},
      {R"({"data":"x","reqId":"7")", std::nullopt},
      {R"({"reqId":"7)", std::nullopt},
      {"xxxx", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.head);
    EXPECT_EQ(PeekReqId(row.head), row.id);
  }
}

TEST(JsonLineTest, InvalidUtf8IsEscapedSoEveryLineStaysJson) {
  struct Row {
    std::string in;
    std::string out;
  } rows[] = {
      {"plain \xc3\xa9 \xf0\x9f\x98\x80", "plain \xc3\xa9 \xf0\x9f\x98\x80"},
      {"\xff\xfe", "\\xff\\xfe"},
      {"a\x80"
       "b",
       "a\\x80b"},
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // encoded surrogate
      {"\xe4\xb8", "\\xe4\\xb8"},                    // cut short
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.out);
    // Each invalid byte turns into four ASCII characters, so the two bytes FF FE become the eight
    // characters \xff\xfe. Valid sequences pass unchanged.
    EXPECT_EQ(SafeUtf8(row.in), row.out);
    JsonLine line;
    line.Add("error", row.in);
    Json::Value parsed;
    ASSERT_TRUE(ParseStrictJson(line.Text(), parsed)) << line.Text();
    EXPECT_EQ(parsed["error"].asString(), row.out);
    EXPECT_EQ(parsed, line.Value()) << "what is matched is what is printed";
  }
}

TEST(JsonLineTest, ExcerptKeepsTheStartAndTheLength) {
  EXPECT_EQ(Excerpt("short", 40), "short");
  EXPECT_EQ(Excerpt(std::string(10 * 1024 * 1024, 'j'), 8), "jjjjjjjj... (10485760 bytes)");
  // A limit of 3 falls inside the two-byte character, so the cut moves back to 2, while the count
  // still gives all 4 bytes.
  EXPECT_EQ(Excerpt("ab\xc3\xa9", 3), "ab... (4 bytes)") << "never half a character";
}

TEST(JsonLineTest, KeepsKeyOrderAndMatchesItsValue) {
  JsonLine line;
  line.Add("event", "OnLoginSuccess")
      .Add("action", 0)
      .Add("uid", std::optional<std::string>{})
      .AddUnsigned("id", 18446744073709551615ull)
      .Add("ok", true);
  // Compared as text because jsoncpp keeps object members sorted by key, so comparing values could
  // not show the order of insertion. The largest uint64 must also print exactly, and the missing
  // optional as null.
  EXPECT_EQ(
      line.Text(),
      R"({"event":"OnLoginSuccess","action":0,"uid":null,"id":18446744073709551615,"ok":true})");
  Json::Value parsed;
  ASSERT_TRUE(ParseStrictJson(line.Text(), parsed));
  EXPECT_EQ(parsed, line.Value());
  EXPECT_EQ(JsonQuote("a\"\\\n\x01\x7f\xc3\xa9"), "\"a\\\"\\\\\\n\\u0001\\u007f\xc3\xa9\"");
}

}  // namespace

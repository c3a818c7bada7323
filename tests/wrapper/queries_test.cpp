// Token and URL queries: what the SDK is asked and what the host gets back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

// Scripts answers in the SDK double, puts the matching question to the wrapper, then compares both
// the text the host gets and the calls the double recorded. One table of text queries serves two
// tests: on a bound wrapper each row must return the scripted text, and before initialisation each
// must return the empty string. Setting mark to the current length of the record limits Calls() to
// what is asked afterwards. The one-time password and the once-login token have tests of their
// own, which check how a byte field is turned into text.
struct QueryRow {
  const char* name;
  int slot;  // whose scripted text answers
  std::function<HostString(LoginWrapper&)> query;
  SdkCall expected;
};

// Expected arguments are text, so 123 is compared as "123". GetQUrlData takes no argument, yet the
// SDK must receive "0" and two empty strings. An empty developer id does not stop GetUnionId,
// unlike an empty argument to GetWebTokenUrl.
std::vector<QueryRow> QueryRows() {
  return {
      {"GetWebToken",
       kGetWebToken,
       [](LoginWrapper& w) { return w.GetWebToken(); },
       {kGetWebToken, {}}},
      {"GetBindMobileWebUrl",
       kGetBindMobileWebUrl,
       [](LoginWrapper& w) { return w.GetBindMobileWebUrl(); },
       {kGetBindMobileWebUrl, {}}},
      {"GetQUrlData",
       kGetQUrlData,
       [](LoginWrapper& w) { return w.GetQUrlData(); },
       {kGetQUrlData, {"0", "", ""}}},
      {"GetAppCommonData",
       kGetAppCommonData,
       [](LoginWrapper& w) { return w.GetAppCommonData(123); },
       {kGetAppCommonData, {"123"}}},
      {"GetH5InfoEx asks the common-data operation",
       kGetAppCommonData,
       [](LoginWrapper& w) { return w.GetH5InfoEx(123); },
       {kGetAppCommonData, {"123"}}},
      {"GetWebTokenUrl",
       kGetWebTokenUrl,
       [](LoginWrapper& w) { return w.GetWebTokenUrl(H(u"https://b"), H(u"busi"), H(u"d1;d2")); },
       {kGetWebTokenUrl, {"https://b", "busi", "d1;d2"}}},
      {"GetUnionId",
       kGetUnionId,
       [](LoginWrapper& w) { return w.GetUnionId(9, H(u"dev")); },
       {kGetUnionId, {"9", "dev"}}},
      {"GetUnionId with an empty developer id",
       kGetUnionId,
       [](LoginWrapper& w) { return w.GetUnionId(9, H(u"")); },
       {kGetUnionId, {"9", ""}}},
  };
}

using QueryTest = BoundWrapperTest;

TEST_F(QueryTest, EveryTextQueryAsksItsOperationAndConvertsTheAnswer) {
  for (const QueryRow& row : QueryRows()) {
    SCOPED_TRACE(row.name);
    sdkdouble_set_text_result(row.slot, "answer to the query");
    mark = SdkCalls().size();
    EXPECT_EQ(row.query(wrapper), HostString(u"answer to the query"));
    EXPECT_EQ(Calls(), std::vector<SdkCall>{row.expected});
    // This second query is recorded too but not compared, since the next row moves mark past it.
    sdkdouble_set_text_result(row.slot, "");
    EXPECT_EQ(row.query(wrapper), HostString(u"")) << "an empty answer is the empty string";
  }
}

TEST_F(QueryTest, WebTokenUrlNeedsEveryArgument) {
  // With an answer scripted, an empty result below can only be the wrapper's refusal and not the
  // SDK's own empty text.
  sdkdouble_set_text_result(kGetWebTokenUrl, "url");
  EXPECT_EQ(wrapper.GetWebTokenUrl(H(u"b"), H(u""), H(u"d")), HostString(u""));
  EXPECT_EQ(wrapper.GetWebTokenUrl(kAbsent, H(u"i"), H(u"d")), HostString(u""));
  EXPECT_EQ(wrapper.GetWebTokenUrl(H(u"b"), H(u"i"), kAbsent), HostString(u""));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(QueryTest, OneTimePassword) {
  EXPECT_FALSE(wrapper.GetOTP().has_value()) << "the SDK has none";
  sdkdouble_set_otp(1, 3, "otp-text");
  const std::optional<TokenPair> otp = wrapper.GetOTP();
  ASSERT_TRUE(otp.has_value());
  EXPECT_EQ(otp->TokenType, 3);
  EXPECT_EQ(otp->sToken, HostString(u"otp-text"));
  // The SDK is asked both times, also when it had nothing to give, and the wrapper supplies the
  // 5060 itself.
  EXPECT_EQ(Calls(), (std::vector<SdkCall>{{kGetOTP, {"5060"}}, {kGetOTP, {"5060"}}}));
}

TEST_F(QueryTest, OneTimePasswordFillingItsWholeField) {
  // 8196 bytes and no NUL: the token is read up to the field's end, not past it.
  struct Row {
    const char* name;
    std::string bytes;
    std::u16string expected;
  };
  const std::string full(8196, 'f');
  // The second row is 8195 characters and a NUL, 8196 bytes in all, and yields 8195 characters.
  // The third needs its explicit length 5, or the string would already end at "ab" before reaching
  // the double.
  const Row rows[] = {
      {"the whole field", full, std::u16string(8196, u'f')},
      {"a NUL in its last byte", full.substr(0, 8195) + '\0', std::u16string(8195, u'f')},
      {"a NUL inside ends it", std::string("ab\0cd", 5), u"ab"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sdkdouble_set_otp_bytes(4, row.bytes.data(), row.bytes.size());
    const std::optional<TokenPair> otp = wrapper.GetOTP();
    ASSERT_TRUE(otp.has_value());
    EXPECT_EQ(otp->TokenType, 4);
    ASSERT_TRUE(otp->sToken.has_value());
    EXPECT_EQ(otp->sToken->size(), row.expected.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing thousands of characters; the
    // sizes checked above are printed instead.
    EXPECT_TRUE(otp->sToken == row.expected);
  }
}

TEST_F(QueryTest, OnceLoginToken) {
  struct Row {
    const char* name;
    std::int32_t count;
    std::string bytes;
    std::u16string expected;
  };
  const std::string full(2048, 't');
  // The token ends at whichever comes first: the reported count, the capacity of 2048 or a NUL. A
  // count of 3 over "token" gives "tok", 5000 is held to 2048, and -1 counts as nothing written.
  const Row rows[] = {
      {"nothing written", 0, "ignored", u""},
      {"a short token", 5, "token", u"token"},
      {"count shorter than the bytes", 3, "token", u"tok"},
      {"a zero byte inside ends it", 5, std::string("to\0en", 5), u"to"},
      {"the whole capacity", 2048, full, std::u16string(2048, u't')},
      {"a negative count", -1, "token", u""},
      {"a count beyond the capacity", 5000, full, std::u16string(2048, u't')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sdkdouble_set_once_token(row.count, row.bytes.data(), row.bytes.size());
    mark = SdkCalls().size();
    EXPECT_EQ(wrapper.GetOnceLoginToken(), HostString(row.expected));
    EXPECT_EQ(Calls(), (std::vector<SdkCall>{{kGetOnceLoginToken, {"buffer", "2048"}}}));
  }
}

TEST(UnboundQueryTest, QueriesBeforeInitReturnTheirFallbacks) {
  SdkDoubleReset reset;
  // Answers are scripted here and in the loop although none may arrive, so that a fallback cannot
  // be confused with an SDK that has nothing to say.
  sdkdouble_set_otp(1, 3, "otp");
  LoginWrapper wrapper;
  for (const QueryRow& row : QueryRows()) {
    SCOPED_TRACE(row.name);
    sdkdouble_set_text_result(row.slot, "answer");
    EXPECT_EQ(row.query(wrapper), HostString(u""));
  }
  EXPECT_FALSE(wrapper.GetOTP().has_value());
  EXPECT_EQ(wrapper.GetOnceLoginToken(), HostString(u""));
  EXPECT_TRUE(SdkCalls().empty());
}

}  // namespace
}  // namespace ZemLogin::testing

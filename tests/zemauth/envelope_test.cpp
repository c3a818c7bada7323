// Reading the notification envelope and choosing the record kind by command code.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/auth_event_converter.h"
#include "zemauth/fixture_registry.h"

namespace {

using zemauth::AuthBaseEvent;
using zemauth::AuthEventConverter;
using zemauth_test::fixture;

// `before`, one NUL byte, then `after`.
std::string withNul(const std::string& before, const std::string& after) { return before + '\0' + after; }

TEST(AuthBaseEvent, StartsWithNoCommandVersionOneAndNullRoot) {
  const AuthBaseEvent envelope;
  EXPECT_EQ(envelope.op_cmd, -1);
  EXPECT_EQ(envelope.opCmd(), -1);
  EXPECT_EQ(envelope.json_ver, 1);
  EXPECT_EQ(envelope.jsonText, "");
  EXPECT_TRUE(envelope.parentJson.isNull());
}

struct EnvelopeRow {
  const char* name;
  std::string text;
  int32_t op_cmd;
  int32_t json_ver;
};

const std::vector<EnvelopeRow> kEnvelopeRows = {
    {"command and version as texts", R"({"op_cmd": "9", "json_ver": "2"})", 9, 2},
    {"no version gives 1", R"({"op_cmd": "9"})", 9, 1},
    {"blank, digit, letters", R"({"op_cmd": " 9abc"})", 9, 1},
    {"command as JSON number", R"({"op_cmd": 1, "login_res": {}})", -1, 1},
    {"command as array", R"({"op_cmd": ["1"]})", -1, 1},
    {"command as object", R"({"op_cmd": {}})", -1, 1},
    {"command true reads as text", R"({"op_cmd": true})", 0, 1},
    {"command null reads as empty text", R"({"op_cmd": null})", 0, 1},
    {"no command", R"({"json_ver": "3"})", -1, 3},
    {"unreadable version discards the command", R"({"op_cmd": "5", "json_ver": []})", -1, 1},
    {"version as JSON number", R"({"op_cmd": "5", "json_ver": 2})", -1, 1},
    {"unreadable command leaves the version unread", R"({"op_cmd": 5, "json_ver": "4"})", -1, 1},
    {"trailing text ignored", R"({"op_cmd": "2"} and then {"op_cmd": "3"})", 2, 1},
    {"leading block comment", R"(/* note */ {"op_cmd": "2"})", 2, 1},
    {"leading line comment", "// note\n{\"op_cmd\": \"2\"}", 2, 1},
    {"comment inside", "{\"op_cmd\": /* x */ \"2\" // y\n}", 2, 1},
    {"cut at the first NUL", withNul(R"({"op_cmd": "2"})", "garbage"), 2, 1},
    {"NUL inside the value", withNul(R"({"op_cmd": "2)", R"("})"), -1, 1},
    {"array root", R"([{"op_cmd": "1"}])", -1, 1},
    {"string root", R"("op_cmd")", -1, 1},
    {"number root", "1", -1, 1},
    {"null", "null", -1, 1},
    {"empty text", "", -1, 1},
    {"not JSON", "op_cmd=1", -1, 1},
    {"truncated", R"({"op_cmd": "1")", -1, 1},
    {"command above int32", R"({"op_cmd": "99999999999"})", 2147483647, 1},
};

TEST(AuthBaseEvent, ReadsCommandAndVersion) {
  for (const EnvelopeRow& row : kEnvelopeRows) {
    SCOPED_TRACE(row.name);
    AuthBaseEvent envelope;
    ASSERT_NO_THROW(envelope.unmarshall(row.text));
    EXPECT_EQ(envelope.op_cmd, row.op_cmd);
    EXPECT_EQ(envelope.json_ver, row.json_ver);
    EXPECT_EQ(envelope.jsonText, row.text);
  }
}

TEST(AuthBaseEvent, CopiesAreDeep) {
  AuthBaseEvent original;
  original.unmarshall(R"({"op_cmd": "1", "login_res": {"uid": "7"}})");
  AuthBaseEvent copy(original);
  copy.parentJson["login_res"]["uid"] = "changed";
  copy.parentJson["added"] = 1;
  EXPECT_EQ(original.parentJson["login_res"]["uid"].asString(), "7");
  EXPECT_FALSE(original.parentJson.isMember("added"));

  Json::Value root = original.getParentJsonObject();
  root["added"] = 2;
  EXPECT_FALSE(original.parentJson.isMember("added"));
}

TEST(AuthBaseEvent, NestingBeyondTheParserLimitIsNotJson) {
  for (const std::string& text : {std::string(100000, '['), "{\"op_cmd\": \"1\", \"login_res\": " +
                                                                std::string(100000, '[') + std::string(100000, ']') +
                                                                "}"}) {
    AuthBaseEvent envelope;
    ASSERT_NO_THROW(envelope.unmarshall(text));
    EXPECT_EQ(envelope.op_cmd, -1);
    EXPECT_TRUE(envelope.parentJson.isNull());
    EXPECT_EQ(AuthEventConverter::toAuthEvent(text), nullptr);
  }
}

TEST(AuthEventConverter, KnowsExactlyTheEighteenCommands) {
  const std::vector<int> known = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 100, 101, 102, 103, 104};
  for (int code = -2; code <= 106; ++code) {
    SCOPED_TRACE("command " + std::to_string(code));
    const std::string text = fixture("{\"op_cmd\": \"" + std::to_string(code) + "\"}");
    zemauth::AuthEventPtr record = AuthEventConverter::toAuthEvent(text);
    const bool isKnown = std::find(known.begin(), known.end(), code) != known.end();
    ASSERT_EQ(record != nullptr, isKnown);
    if (record) {
      EXPECT_EQ(record->opCmd(), code);
    }
  }
}

TEST(AuthEventConverter, YieldsNoRecordForTextsWithoutAKnownCommand) {
  const std::vector<std::string> texts = {
      R"({"op_cmd": 1, "login_res": {"uiaction": "0"}})",
      R"({"op_cmd": "13"})", R"({"op_cmd": "0"})", R"({"op_cmd": "-1"})", R"({"op_cmd": "105"})",
      R"({"op_cmd": "5", "anonymous_res": {"uid": "1"}, "json_ver": []})",
      "null", "[]", "", "{}", "{\"login_res\": {}}", "not json",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    zemauth::AuthEventPtr record;
    ASSERT_NO_THROW(record = AuthEventConverter::toAuthEvent(text));
    EXPECT_EQ(record, nullptr);
  }
}

TEST(AuthEventConverter, KeepsTheVersionAndReadsAroundCommentsTrailingTextAndNul) {
  struct Row {
    const char* name;
    std::string text;
    int32_t op_cmd;
    int32_t json_ver;
  };
  const std::vector<Row> rows = {
      {"blank and letters after 9", fixture(R"({"op_cmd": " 9abc"})"), 9, 1},
      {"version 2", fixture(R"({"op_cmd": "9", "json_ver": "2"})"), 9, 2},
      {"trailing text", fixture(R"({"op_cmd": "6"} trailing)"), 6, 1},
      {"leading comment", fixture(R"(/* c */ {"op_cmd": "6"})"), 6, 1},
      {"cut at NUL", fixture(withNul(R"({"op_cmd": "7"})", R"({"op_cmd": "1"})")), 7, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    zemauth::AuthEventPtr record = AuthEventConverter::toAuthEvent(row.text);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->op_cmd, row.op_cmd);
    EXPECT_EQ(record->json_ver, row.json_ver);
    EXPECT_EQ(record->jsonText, row.text);
  }
}

TEST(AuthEventConverter, RecordConstructorsStampTheirCodeOverTheEnvelopes) {
  AuthBaseEvent envelope;
  envelope.unmarshall(R"({"op_cmd": "9", "json_ver": "3", "login_res": {"uid": "u"}})");
  const zemauth::LoginEvent copied(envelope);
  EXPECT_EQ(copied.op_cmd, zemauth::LoginEvent::kCode);
  EXPECT_EQ(copied.json_ver, 3);
  EXPECT_EQ(copied.jsonText, envelope.jsonText);
  EXPECT_EQ(copied.parentJson, envelope.parentJson);
  EXPECT_EQ(envelope.op_cmd, 9);  // the copying constructor leaves its source alone

  zemauth::LoginEvent moved(std::move(envelope));
  EXPECT_EQ(moved.op_cmd, 1);
  EXPECT_EQ(moved.parentJson, copied.parentJson);
}

TEST(AuthEventConverter, UnmarshallReadsTheRootNotItsTextArgument) {
  AuthBaseEvent envelope;
  envelope.unmarshall(R"({"op_cmd": "9", "register_res": {"errcode": "5", "uid": "from root"}})");
  zemauth::RegisterEvent record(envelope);
  record.unmarshall(R"({"op_cmd": "9", "register_res": {"errcode": "1", "uid": "from argument"}})");
  EXPECT_EQ(record.errcode, 5);
  EXPECT_EQ(record.uid, "from root");
}

}  // namespace

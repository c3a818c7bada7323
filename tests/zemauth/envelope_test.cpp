// Reading the notification envelope and choosing the record kind by command code.
#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/auth_event_converter.h"
#include "zemauth/fixture_registry.h"
#include "zemauth/record_fields.h"

namespace {

using zemauth::AuthBaseEvent;
using zemauth::AuthEventConverter;
using zemauth_test::fixture;

// `before`, one NUL byte, then `after`.
std::string withNul(const std::string& before, const std::string& after) {
  // Adding the char '\0' appends exactly one NUL byte. Writing "\0" as a string literal instead
  // would append nothing, because a C string ends at its first NUL.
  return before + '\0' + after;
}

// A default envelope that has read `text`.
AuthBaseEvent envelopeOf(const std::string& text) {
  AuthBaseEvent envelope;
  envelope.unmarshall(text);
  return envelope;
}

// These starting values are also what kEnvelopeRows expects for texts from which no command and
// version can be taken. A failed reading therefore looks like a fresh envelope in op_cmd and
// json_ver, and only jsonText shows that something was read.
TEST(AuthBaseEvent, StartsWithNoCommandVersionOneAndNullRoot) {
  const AuthBaseEvent envelope;
  EXPECT_EQ(envelope.op_cmd, -1);
  EXPECT_EQ(envelope.opCmd(), -1);
  EXPECT_EQ(envelope.json_ver, 1);
  EXPECT_EQ(envelope.jsonText, "");
  EXPECT_TRUE(envelope.parentJson.isNull());
}

// One table of envelope texts, read both as a bare envelope and by the converter.
struct EnvelopeRow {
  const char* name;
  std::string text;
  // The expected command, where -1 means that none was read. That differs from 0, which is what a
  // readable text without leading digits gives.
  std::int32_t op_cmd;
  // The expected version. It is 1 both when the text has no version and when the reading was given
  // up.
  std::int32_t json_ver;
};

// Command and version are taken together or not at all: {"op_cmd": "5", "json_ver": []} expects -1
// and 1, not 5 and 1. A command text is read like a number prefix, so " 9abc" gives 9, true
// becomes the text "true" and gives 0, and "99999999999" stops at 2147483647. Parsing ends at the
// first NUL, so a NUL inside the value leaves {"op_cmd": "2, which is not JSON and gives -1.
const std::vector<EnvelopeRow> kEnvelopeRows = {
    {"command and version as texts", fixture(R"({"op_cmd": "9", "json_ver": "2"})"), 9, 2},
    {"no version gives 1", fixture(R"({"op_cmd": "9"})"), 9, 1},
    {"blank, digit, letters", fixture(R"({"op_cmd": " 9abc"})"), 9, 1},
    {"command as JSON number", fixture(R"({"op_cmd": 1, "login_res": {}})"), -1, 1},
    {"command as array", fixture(R"({"op_cmd": ["1"]})"), -1, 1},
    {"command as object", fixture(R"({"op_cmd": {}})"), -1, 1},
    {"command true reads as text", fixture(R"({"op_cmd": true})"), 0, 1},
    {"command null reads as empty text", fixture(R"({"op_cmd": null})"), 0, 1},
    {"no command", fixture(R"({"json_ver": "3"})"), -1, 3},
    {"unreadable version discards the command", fixture(R"({"op_cmd": "5", "json_ver": []})"), -1,
     1},
    {"version as JSON number", fixture(R"({"op_cmd": "5", "json_ver": 2})"), -1, 1},
    {"unreadable command leaves the version unread", fixture(R"({"op_cmd": 5, "json_ver": "4"})"),
     -1, 1},
    {"trailing text ignored", fixture(R"({"op_cmd": "2"} and then {"op_cmd": "3"})"), 2, 1},
    {"leading block comment", fixture(R"(/* note */ {"op_cmd": "2"})"), 2, 1},
    {"leading line comment", fixture("// note\n{\"op_cmd\": \"2\"}"), 2, 1},
    {"comment inside", fixture("{\"op_cmd\": /* x */ \"2\" // y\n}"), 2, 1},
    {"cut at the first NUL", fixture(withNul(R"({"op_cmd": "2"})", "garbage")), 2, 1},
    {"cut at NUL before a second envelope",
     fixture(withNul(R"({"op_cmd": "7"})", R"({"op_cmd": "1"})")), 7, 1},
    {"NUL inside the value", fixture(withNul(R"({"op_cmd": "2)", R"("})")), -1, 1},
    {"array root", fixture(R"([{"op_cmd": "1"}])"), -1, 1},
    {"string root", fixture(R"("op_cmd")"), -1, 1},
    {"number root", fixture("1"), -1, 1},
    {"null", fixture("null"), -1, 1},
    {"empty text", fixture(""), -1, 1},
    {"not JSON", fixture("op_cmd=1"), -1, 1},
    {"truncated", fixture(R"({"op_cmd": "1")"), -1, 1},
    {"command above int32", fixture(R"({"op_cmd": "99999999999"})"), 2147483647, 1},
};

bool isKnownCommand(std::int32_t code) {
// The command table calls this once per command. Only the code is used here, so each row turns
// into one comparison, and a command added to the table is known to this function without an edit.
#define ZEMAUTH_TEST_IS_CODE(commandCode, payloadKey, Kind) \
  if (code == (commandCode)) return true;
  ZEMAUTH_COMMAND_TABLE(ZEMAUTH_TEST_IS_CODE)
#undef ZEMAUTH_TEST_IS_CODE
  return false;
}

TEST(AuthBaseEvent, ReadsCommandAndVersion) {
  for (const EnvelopeRow& row : kEnvelopeRows) {
    SCOPED_TRACE(row.name);
    AuthBaseEvent envelope;
    // A text that cannot be read has to show up in the fields, not as an exception to the caller.
    ASSERT_NO_THROW(envelope.unmarshall(row.text));
    EXPECT_EQ(envelope.op_cmd, row.op_cmd);
    EXPECT_EQ(envelope.opCmd(), row.op_cmd);
    EXPECT_EQ(envelope.json_ver, row.json_ver);
    // std::string compares by length, so this also covers the bytes after a NUL. The envelope
    // keeps the whole text, "garbage" included, although parsing stopped before it.
    EXPECT_EQ(envelope.jsonText, row.text);
    // Even an envelope that has read a known command such as 9 is no record. Only constructing a
    // record kind gives it one.
    EXPECT_EQ(envelope.kind(), AuthBaseEvent::kNotARecord);
  }
}

// Leftovers would show here: after the row with command 9 and version 2, reading "null" must give
// -1 and 1 again. Pairing a row with itself also checks that reading the same text twice changes
// nothing.
TEST(AuthBaseEvent, ReadingAgainReplacesTheEarlierReading) {
  // After every row, every other row: the second reading alone decides.
  for (const EnvelopeRow& first : kEnvelopeRows) {
    for (const EnvelopeRow& second : kEnvelopeRows) {
      SCOPED_TRACE(std::string(first.name) + ", then " + second.name);
      AuthBaseEvent envelope;
      envelope.unmarshall(first.text);
      envelope.unmarshall(second.text);
      // The table has no column for the parsed root, so an envelope that has read only the second
      // text supplies the expected one.
      const AuthBaseEvent fresh = envelopeOf(second.text);
      EXPECT_EQ(envelope.op_cmd, second.op_cmd);
      EXPECT_EQ(envelope.json_ver, second.json_ver);
      EXPECT_EQ(envelope.jsonText, second.text);
      EXPECT_EQ(envelope.parentJson, fresh.parentJson);
    }
  }
}

TEST(AuthBaseEvent, ReadingTextIntoARecordKeepsItsCode) {
  zemauth::LoginEvent record(envelopeOf(R"({"op_cmd": "1", "login_res": {}})"));
  // Calling through the base reference runs the envelope's unmarshall, which replaces jsonText and
  // the version. The record's own unmarshall reads only its payload from the root already held and
  // leaves jsonText as it was.
  AuthBaseEvent& asEnvelope = record;
  for (const char* text : {R"({"op_cmd": "9", "json_ver": "4"})", "not json"}) {
    SCOPED_TRACE(text);
    asEnvelope.unmarshall(text);
    // The text names command 9, yet the record stays at its own code. If the code followed the
    // text, op_cmd and the actual type of the object would disagree.
    EXPECT_EQ(record.op_cmd, zemauth::LoginEvent::kCode);
    EXPECT_EQ(record.kind(), zemauth::LoginEvent::kCode);
    EXPECT_EQ(record.jsonText, text);
  }
  // The order of the two texts matters: the first sets the version to 4, and the unreadable second
  // one must bring it back to 1.
  EXPECT_EQ(record.json_ver, 1);
}

TEST(AuthEventConverter, KeepsTheVersionAndTextOfEveryEnvelopeThatNamesAKnownCommand) {
  std::size_t records = 0;
  for (const EnvelopeRow& row : kEnvelopeRows) {
    SCOPED_TRACE(row.name);
    zemauth::AuthEventPtr record;
    ASSERT_NO_THROW(record = AuthEventConverter::toAuthEvent(row.text));
    // Covers the rows that read no command (-1) as well as those that read a number outside the
    // table, such as 0 and 2147483647.
    if (!isKnownCommand(row.op_cmd)) {
      EXPECT_EQ(record, nullptr);
      continue;
    }
    ++records;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->op_cmd, row.op_cmd);
    // The same text read as a bare envelope reports kNotARecord, so this shows that the converter
    // built the matching kind and did not just copy the number.
    EXPECT_EQ(record->kind(), row.op_cmd);
    EXPECT_EQ(record->json_ver, row.json_ver);
    EXPECT_EQ(record->jsonText, row.text);
  }
  // Guards against a loop that passes because it skipped everything. Nine rows name a known
  // command: three give 9, five give 2 and one gives 7.
  EXPECT_GE(records, 9u);
}

TEST(AuthBaseEvent, CopiesAreDeep) {
  const AuthBaseEvent original = envelopeOf(R"({"op_cmd": "1", "login_res": {"uid": "7"}})");
  AuthBaseEvent copy(original);
  // One change reaches a nested value and the next adds a member at the top, so a copy that shared
  // only the inner objects would be noticed too.
  copy.parentJson["login_res"]["uid"] = "changed";
  copy.parentJson["added"] = 1;
  EXPECT_EQ(original.parentJson["login_res"]["uid"].asString(), "7");
  EXPECT_FALSE(original.parentJson.isMember("added"));

  Json::Value root = original.getParentJsonObject();
  root["added"] = 2;
  EXPECT_FALSE(original.parentJson.isMember("added"));
}

// The second text is balanced and names command 1, so its depth alone makes it unreadable. The
// whole envelope is then refused, and the command standing before the deep part is not kept.
TEST(AuthBaseEvent, NestingBeyondTheParserLimitIsNotJson) {
  for (const std::string& text :
       {std::string(100000, '['), "{\"op_cmd\": \"1\", \"login_res\": " + std::string(100000, '[') +
                                      std::string(100000, ']') + "}"}) {
    AuthBaseEvent envelope;
    ASSERT_NO_THROW(envelope.unmarshall(text));
    EXPECT_EQ(envelope.op_cmd, -1);
    EXPECT_TRUE(envelope.parentJson.isNull());
    EXPECT_EQ(AuthEventConverter::toAuthEvent(text), nullptr);
  }
}

TEST(AuthEventConverter, KnowsExactlyTheEighteenCommands) {
  // Written out by hand instead of taken from the command table, so that adding or removing a
  // command there fails this test until the list is changed on purpose.
  const std::vector<int> known = {1,  2,  3,  4,  5,   6,   7,   8,   9,
                                  10, 11, 12, 17, 100, 101, 102, 103, 104};
  // The range runs past both ends of the list and through its gaps, 13 to 16 and 18 to 99.
  for (int code = -2; code <= 106; ++code) {
    SCOPED_TRACE("command " + std::to_string(code));
    // The text has no payload at all. A known command still gives a record, so a missing payload
    // is reported inside the record and not by a null pointer.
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
  // The first text has its command as a JSON number, which is not read as a command. 13 lies in a
  // gap of the known codes, and 0, -1 and 105 lie just outside them. The text with command 5 has a
  // payload too, but its unreadable version discards the command.
  const std::vector<std::string> texts = {
      R"({"op_cmd": 1, "login_res": {"uiaction": "0"}})",
      R"({"op_cmd": "13"})",
      R"({"op_cmd": "0"})",
      R"({"op_cmd": "-1"})",
      R"({"op_cmd": "105"})",
      R"({"op_cmd": "5", "anonymous_res": {"uid": "1"}, "json_ver": []})",
      "null",
      "[]",
      "",
      "{}",
      "{\"login_res\": {}}",
      "not json",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    zemauth::AuthEventPtr record;
    ASSERT_NO_THROW(record = AuthEventConverter::toAuthEvent(text));
    EXPECT_EQ(record, nullptr);
  }
}

TEST(AuthEventConverter, RecordConstructorsStampTheirCodeOverTheEnvelopes) {
  AuthBaseEvent envelope =
      envelopeOf(R"({"op_cmd": "9", "json_ver": "3", "login_res": {"uid": "u"}})");
  // The envelope says 9 and the record becomes 1. The constructor does not compare the two, so
  // picking the right kind for a command is up to the caller, as the converter does.
  const zemauth::LoginEvent copied(envelope);
  EXPECT_EQ(copied.op_cmd, zemauth::LoginEvent::kCode);
  EXPECT_EQ(copied.json_ver, 3);
  EXPECT_EQ(copied.jsonText, envelope.jsonText);
  EXPECT_EQ(copied.parentJson, envelope.parentJson);
  EXPECT_EQ(envelope.op_cmd, 9);  // the copying constructor leaves its source alone

  // Moving comes last because the envelope's contents must not be relied on afterwards. The moved
  // record is therefore compared with the copy made earlier.
  zemauth::LoginEvent moved(std::move(envelope));
  EXPECT_EQ(moved.op_cmd, 1);
  EXPECT_EQ(moved.parentJson, copied.parentJson);
}

TEST(AuthEventConverter, UnmarshallReadsTheRootItHoldsNotTheTextItIsGiven) {
  const std::string text =
      R"({"op_cmd": "9", "register_res": {"errcode": "5", "uid": "from the text"}})";
  zemauth::RegisterEvent record(envelopeOf(text));
  // From here the held root and the text disagree, and the next call passes a third version, so
  // each expected value can come from one source only.
  record.parentJson["register_res"]["uid"] = "from the root";
  record.unmarshall(R"({"op_cmd": "9", "register_res": {"errcode": "7", "uid": "other"}})");
  EXPECT_EQ(record.errcode, 5);
  EXPECT_EQ(record.uid, "from the root");
  // jsonText still holds what the envelope read. Neither the changed root nor the argument of the
  // record's unmarshall touches it.
  EXPECT_EQ(record.jsonText, text);

  zemauth::RegisterEvent fromEmptyText(envelopeOf(text));
  fromEmptyText.unmarshall("");
  EXPECT_EQ(fromEmptyText.uid, "from the text");
}

TEST(AuthEventConverter, ReadingARecordAgainStartsFromItsInitialValues) {
  const std::string text =
      R"({"op_cmd": "9", "register_res": {"errcode": "5", "uid": "u", "context": "c"}})";
  zemauth::RegisterEvent record(envelopeOf(text));
  record.unmarshall(text);
  // Makes sure the first reading really filled the record; otherwise the check for leftovers below
  // would prove nothing.
  ASSERT_EQ(record.uid, "u");
  record.parentJson.removeMember("register_res");
  // The payload is gone from the root now, so uid "u" and context "c" must not survive this second
  // reading.
  record.unmarshall(text);
  zemauth::RegisterEvent missing(envelopeOf(R"({"op_cmd": "9"})"));
  missing.unmarshall("");
  EXPECT_TRUE(zemauth_test::sameFields(record, missing));
  // Both records could agree and still be wrong, so the missing-payload code 12 is checked by its
  // value.
  EXPECT_EQ(record.errcode, 12);
}

// What decides how a record is destroyed and what as<K> gives is fixed when it is made.
static_assert(
    !std::is_assignable_v<decltype((std::declval<AuthBaseEvent&>().op_cmd)), std::int32_t>,
    "op_cmd is read, never assigned");
// Assigning through an AuthBaseEvent reference would replace the envelope part of a record and
// leave its own fields behind, mixing two notifications.
static_assert(!std::is_copy_assignable_v<AuthBaseEvent> &&
                  !std::is_move_assignable_v<AuthBaseEvent>,
              "an envelope is never assigned over a record");
static_assert(std::is_copy_assignable_v<zemauth::LoginEvent>,
              "a record is assigned as its own kind");

TEST(AuthEventConverter, ACopyMadeAsAnEnvelopeIsNoRecord) {
  const zemauth::AuthEventPtr record =
      AuthEventConverter::toAuthEvent(R"({"op_cmd": "1", "login_res": {}})");
  ASSERT_NE(record, nullptr);
  EXPECT_NE(zemauth::as<zemauth::LoginEvent>(*record), nullptr);
  // Copying as the base type keeps only the envelope part. op_cmd is still 1, but there are no
  // login fields behind it.
  const AuthBaseEvent copy(*record);
  EXPECT_EQ(copy.op_cmd, 1);
  EXPECT_EQ(copy.kind(), AuthBaseEvent::kNotARecord);
  // The cast has to go by kind() and not by op_cmd. Going by op_cmd, which is 1 here, it would
  // treat a plain envelope as a LoginEvent and reach fields that do not exist.
  EXPECT_EQ(zemauth::as<zemauth::LoginEvent>(copy), nullptr);

  // The reference points into the object that record owns, so record must stay alive while login
  // is used.
  const zemauth::LoginEvent& login = *zemauth::as<zemauth::LoginEvent>(*record);
  const zemauth::LoginEvent recordCopy(login);
  EXPECT_EQ(recordCopy.kind(), zemauth::LoginEvent::kCode);
  EXPECT_NE(zemauth::as<zemauth::LoginEvent>(recordCopy), nullptr);
}

}  // namespace

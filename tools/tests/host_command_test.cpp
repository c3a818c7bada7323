// Tests of the host's command language: line parsing, argument forms and patterns.
#include <string>

#include <gtest/gtest.h>

#include "host/arguments.h"
#include "host/command_line.h"
#include "host/pattern.h"
#include "common/json_line.h"

namespace {

using namespace zemhost;

Json::Value ParseJson(const char* text) {
  Json::Value v;
  EXPECT_TRUE(zemtools::ParseStrictJson(text, v)) << text;
  return v;
}

TEST(CommandLineTest, SkipsBlankAndCommentLines) {
  for (const char* line : {"", "   ", "\t\r", "# a comment", "   # indented comment"}) {
    SCOPED_TRACE(line);
    CommandLine c;
    std::string error;
    EXPECT_EQ(ParseCommandLine(line, {}, c, error), LineKind::Skip);
  }
}

TEST(CommandLineTest, ReadsJsonLiteralArguments) {
  CommandLine c;
  std::string error;
  ASSERT_EQ(ParseCommandLine(R"(  Cmd "a \"q\" \u00e9" null 18446744073709551615 -5 true, {"k":[1,"]"]} [] )", {}, c, error),
            LineKind::Command)
      << error;
  EXPECT_EQ(c.name, "Cmd");
  ASSERT_EQ(c.args.size(), 7u);
  EXPECT_EQ(c.args[0].asString(), "a \"q\" \xc3\xa9");
  EXPECT_TRUE(c.args[1].isNull());
  EXPECT_EQ(c.args[2].asUInt64(), 18446744073709551615ull);
  EXPECT_EQ(c.args[3].asInt(), -5);
  EXPECT_TRUE(c.args[4].asBool());
  EXPECT_EQ(c.args[5]["k"][1].asString(), "]");
  EXPECT_TRUE(c.args[6].isArray());
}

TEST(CommandLineTest, SubstitutesCapturedVariablesEscaped) {
  CommandLine c;
  std::string error;
  ASSERT_EQ(ParseCommandLine(R"(Cmd "x${v}y" ${n})", {{"v", "a\"b"}, {"n", "42"}}, c, error), LineKind::Command)
      << error;
  EXPECT_EQ(c.args[0].asString(), "xa\"by");
  EXPECT_EQ(c.args[1].asInt(), 42);
}

TEST(CommandLineTest, MalformedLinesSayWhatWasWrong) {
  struct Row {
    const char* line;
    const char* error;
  } rows[] = {
      {"\"quoted\" 1", "not a command name"},
      {"Send{ 1", "not a command name"},
      {"Cmd \"unterminated", "Cmd: unterminated string in argument 1"},
      {"Cmd {\"a\":1", "Cmd: unbalanced brackets in argument 1"},
      {"Cmd alice", "Cmd: argument 1 is not a JSON literal"},
      {"Cmd 1 'single'", "Cmd: argument 2 is not a JSON literal"},
      {"Cmd 01", "Cmd: argument 1 is not a JSON literal"},
      {"Cmd NaN", "Cmd: argument 1 is not a JSON literal"},
      {"Cmd \"bad \\x escape\"", "Cmd: argument 1 is not a JSON literal"},
      {"Cmd {\"a\":1,\"a\":2}", "Cmd: argument 1 is not a JSON literal"},
      {"Cmd , 1", "Cmd: empty argument before ','"},
      {"Cmd 1,, 2", "Cmd: empty argument before ','"},
      {"Cmd 1,", "Cmd: empty argument after ','"},
      {"Cmd \"${missing}\"", "Cmd: unknown variable ${missing}"},
      {"Cmd \"${open\"", "Cmd: unterminated ${"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    CommandLine c;
    std::string error;
    EXPECT_EQ(ParseCommandLine(row.line, {}, c, error), LineKind::Error);
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
  }
}

TEST(ArgumentsTest, FormsCheckCountAndKind) {
  const std::vector<Form> login = {{Arg::HostText, Arg::HostText},
                                   {Arg::HostText, Arg::HostText, Arg::HostText, Arg::HostText}};
  struct Row {
    const char* args;
    std::vector<Form> forms;
    int form;
    const char* error;
  } rows[] = {
      {R"(["a", null])", login, 0, ""},
      {R"(["a","b","c","d"])", login, 1, ""},
      {R"(["a","b","c"])", login, -1, "expects 2 or 4 arguments, got 3"},
      {R"(["a", 5])", login, -1, "argument 2 must be a string or null"},
      {R"([-1])", {{Arg::UInt64}}, -1, "argument 1 must be an integer from 0 to 18446744073709551615"},
      {R"([1.5])", {{Arg::UInt64}}, -1, "argument 1 must be an integer"},
      {R"([2147483648])", {{Arg::Int32}}, -1, "argument 1 must be an integer in the int32 range"},
      {R"([-2147483648])", {{Arg::Int32}}, 0, ""},
      {R"([1])", {{Arg::Bool}}, -1, "argument 1 must be true or false"},
      {R"([null])", {{Arg::Text}}, -1, "argument 1 must be a string"},
      {R"([[]])", {{Arg::Object}}, -1, "argument 1 must be a JSON object"},
      {R"([86400001])", {{Arg::Millis}}, -1, "argument 1 must be a number of milliseconds"},
      {R"([1])", {{}}, -1, "expects 0 arguments, got 1"},
      {R"([])", {{Arg::Text}}, -1, "expects 1 argument, got 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    std::string error;
    EXPECT_EQ(MatchForm(ParseJson(row.args), row.forms, error), row.form);
    if (row.form < 0) {
      EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    }
  }
}

TEST(PatternTest, GlobsMatchWholeTexts) {
  struct Row {
    const char* pattern;
    const char* text;
    bool match;
  } rows[] = {
      {"abc", "abc", true},     {"abc", "abcd", false}, {"a*", "a", true},
      {"a*c", "abbbc", true},   {"a*c", "abbb", false}, {"?", "", false},
      {"?*", "x", true},        {"*", "", true},        {"*x*y*", "axbyc", true},
      {"3000?", "30001", true}, {"3000?", "300012", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " ~ " + row.text);
    EXPECT_EQ(GlobMatch(row.pattern, row.text), row.match);
  }
}

TEST(PatternTest, ObjectsMatchBySubset) {
  const Json::Value line = ParseJson(R"({"event":"OnKickOff","uid":"10001","type":1,"value":{"TokenType":5060,"sToken":"12"}})");
  struct Row {
    const char* pattern;
    bool match;
  } rows[] = {
      {R"({"event":"OnKickOff"})", true},
      {R"({"event":"OnKick*","type":1})", true},
      {R"({"type":"1"})", true},
      {R"({"type":2})", false},
      {R"({"session":null})", true},
      {R"({"uid":null})", false},
      {R"({"session":"main"})", false},
      {R"({"value":{"sToken":"??"}})", true},
      {R"({"value":{"TokenType":5061}})", false},
      {R"({"value":"*"})", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    EXPECT_EQ(PatternMatches(ParseJson(row.pattern), line), row.match);
  }
}

}  // namespace

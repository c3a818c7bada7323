// Tests of the host's command language: line parsing, argument forms, help,
// finding commands by what was typed, Capture's expressions and patterns, and
// the capture of standard error that keeps the bridge's debug lines off the prompt.
#include <cstdio>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "common/json_line.h"
#include "host/arguments.h"
#include "host/capture_pattern.h"
#include "host/command_line.h"
#include "host/command_lookup.h"
#include "host/command_table.h"
#include "host/error_stream_capture.h"
#include "host/json_literal.h"
#include "host/pattern.h"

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
  ASSERT_EQ(ParseCommandLine(
                R"(  Cmd "a \"q\" \u00e9" null 18446744073709551615 -5 true, {"k":[1,"]"]} [] )",
                {}, c, error),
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
  ASSERT_EQ(ParseCommandLine(R"(Cmd "x${v}y" ${n})", {{"v", "a\"b"}, {"n", "42"}}, c, error),
            LineKind::Command)
      << error;
  EXPECT_EQ(c.args[0].asString(), "xa\"by");
  EXPECT_EQ(c.args[1].asInt(), 42);
}

TEST(CommandLineTest, MalformedLinesSayWhatAndWhereInOurOwnWords) {
  struct Row {
    const char* line;
    const char* error;
  } rows[] = {
      {"\"quoted\" 1", "the line must start with a command name"},
      {"Send{ 1", "the line must start with a command name"},
      {"Cmd \"unterminated",
       "Cmd: argument 1 (column 5): the string is not closed with a double quote"},
      {"Cmd {\"a\":1", "Cmd: argument 1 (column 5): a bracket is not closed"},
      {"Cmd alice",
       "Cmd: argument 1 (column 5): alice is not a JSON value (a string needs "
       "double quotes)"},
      {"Cmd 1 'single'", "Cmd: argument 2 (column 7): 'single' is not a JSON value"},
      {"Cmd 01", "Cmd: argument 1 (column 5) is not a JSON value: a number may not start with 0"},
      {"Cmd -x",
       "Cmd: argument 1 (column 5, at column 6) is not a JSON value: a digit must follow '-'"},
      {"Cmd 1.",
       "Cmd: argument 1 (column 5, at column 7) is not a JSON value: a digit must follow the "
       "decimal point"},
      {"Cmd NaN", "Cmd: argument 1 (column 5): NaN is not a JSON value"},
      {"Cmd \"bad \\x escape\"",
       "Cmd: argument 1 (column 5, at column 10) is not a JSON value: \\x is not an escape JSON "
       "knows"},
      {"Cmd \"\\u12\"",
       "Cmd: argument 1 (column 5, at column 6) is not a JSON value: \\u must be followed by four "
       "hex digits"},
      {"Cmd \"tab\there\"",
       "Cmd: argument 1 (column 5, at column 9) is not a JSON value: a control character in a "
       "string (write it as \\u0009)"},
      {"Cmd {\"a\":1,}",
       "Cmd: argument 1 (column 5, at column 12) is not a JSON value: expected a member name in "
       "double quotes, found '}'"},
      {"Cmd {\"a\" 1}",
       "Cmd: argument 1 (column 5, at column 10) is not a JSON value: expected ':' after the "
       "member name"},
      {"Cmd [1 2]",
       "Cmd: argument 1 (column 5, at column 8) is not a JSON value: expected ',' or ']', found "
       "'2'"},
      {"Cmd [1,]",
       "Cmd: argument 1 (column 5, at column 8) is not a JSON value: ']' cannot start a JSON "
       "value"},
      {"Cmd {\"a\":1,\"a\":2}",
       "Cmd: argument 1 (column 5) is not a JSON value: an object has the same member name twice"},
      {"Cmd , 1", "Cmd: an argument is missing before the ',' at column 5"},
      {"Cmd 1,, 2", "Cmd: an argument is missing before the ',' at column 7"},
      {"Cmd 1,", "Cmd: an argument is missing after the last ','"},
      {"Cmd \"${missing}\"", "Cmd: no variable ${missing}"},
      {"Cmd \"${open\"", "Cmd: ${ at column 6 is not closed with }"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    CommandLine c;
    std::string error;
    EXPECT_EQ(ParseCommandLine(row.line, {}, c, error), LineKind::Error);
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    EXPECT_LT(error.size(), 200u) << "JsonCpp's own text never leaks in";
  }
}

TEST(CommandLineTest, HugeArgumentsNeitherCrashNorEchoWhole) {
  // A bare word this long took std::regex's recursion down with a stack overflow.
  struct Row {
    std::string line;
    LineKind kind;
  } rows[] = {
      {"Cmd " + std::string(40000, 'w'), LineKind::Error},
      {"Cmd " + std::string(40000, '1'), LineKind::Error},  // beyond any number type
      {"Cmd " + std::string(1 << 20, 'a'), LineKind::Error},
      {"Cmd \"" + std::string(1 << 20, 's') + "\"", LineKind::Command},
      {"Cmd " + std::string(100000, '['), LineKind::Error},
      {"Cmd " + std::string(3 * kMaxLiteralDepth, '[') + std::string(3 * kMaxLiteralDepth, ']'),
       LineKind::Error},
      {std::string(10 << 20, 'N'), LineKind::Command},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line.substr(0, 12));
    CommandLine c;
    std::string error;
    EXPECT_EQ(ParseCommandLine(row.line, {}, c, error), row.kind) << error;
    EXPECT_LT(error.size(), 300u);
  }
  CommandLine c;
  std::string error;
  ParseCommandLine("Cmd " + std::string(1 << 20, 'a'), {}, c, error);
  EXPECT_NE(error.find("... (1048576 bytes)"), std::string::npos) << error;
}

TEST(ArgumentsTest, FormsCheckCountAndKindAndNameTheArguments) {
  const std::vector<Form> login = {{{Arg::HostText, "user"}, {Arg::HostText, "pwd"}},
                                   {{Arg::HostText, "user"},
                                    {Arg::HostText, "pwd"},
                                    {Arg::HostText, "userAction"},
                                    {Arg::HostText, "extJson"}}};
  const std::vector<Form> mobile = {
      {{Arg::HostText, "mobile"}, {Arg::HostText, "smsCode"}, {Arg::HostText, "authCode"}}};
  struct Row {
    const char* args;
    std::vector<Form> forms;
    int form;
    const char* error;
  } rows[] = {
      {R"(["a", null])", login, 0, ""},
      {R"(["a","b","c","d"])", login, 1, ""},
      {R"(["a","b","c"])", login, -1, "Cmd user pwd [userAction extJson]: got 3 arguments"},
      {R"(["1"])", mobile, -1, "Cmd mobile smsCode authCode: got 1 argument"},
      {R"(["a", 5])", login, -1, "argument 2 (pwd) must be a string or null, got 5"},
      {R"([-1])",
       {{{Arg::UInt64, "uid"}}},
       -1,
       "argument 1 (uid) must be an integer from 0 to 18446744073709551615, got -1"},
      {R"([1.5])", {{{Arg::UInt64, "uid"}}}, -1, "argument 1 (uid) must be an integer"},
      {R"(["10001"])", {{{Arg::UInt64, "reqId"}}}, -1, "argument 1 (reqId) must be an integer"},
      // A uid as events print it, quoted, or as a number.
      {R"(["10001"])", {{{Arg::Uid, "uid"}}}, 0, ""},
      {R"([10001])", {{{Arg::Uid, "uid"}}}, 0, ""},
      {R"(["18446744073709551615"])", {{{Arg::Uid, "uid"}}}, 0, ""},
      {R"(["18446744073709551616"])",
       {{{Arg::Uid, "uid"}}},
       -1,
       "argument 1 (uid) must be an integer from 0 to 18446744073709551615, or its decimal text"},
      {R"([""])", {{{Arg::Uid, "uid"}}}, -1, "argument 1 (uid) must be an integer"},
      {R"(["+1"])", {{{Arg::Uid, "uid"}}}, -1, "argument 1 (uid) must be an integer"},
      {R"([" 1"])", {{{Arg::Uid, "uid"}}}, -1, "argument 1 (uid) must be an integer"},
      {R"([-1])", {{{Arg::Uid, "uid"}}}, -1, "argument 1 (uid) must be an integer"},
      {R"([2147483648])",
       {{{Arg::Int32, "n"}}},
       -1,
       "argument 1 (n) must be an integer in the int32 range"},
      {R"([-2147483648])", {{{Arg::Int32, "n"}}}, 0, ""},
      {R"([1])", {{{Arg::Bool, "on"}}}, -1, "argument 1 (on) must be true or false, got 1"},
      {R"([null])", {{{Arg::Text, "t"}}}, -1, "argument 1 (t) must be a string, got null"},
      {R"([[]])", {{{Arg::Object, "p"}}}, -1, "argument 1 (p) must be a JSON object, got []"},
      {R"([86400001])",
       {{{Arg::Millis, "ms"}}},
       -1,
       "argument 1 (ms) must be a number of milliseconds"},
      {R"([1])", {{}}, -1, "Cmd takes no arguments: got 1 argument"},
      {R"([])", {{{Arg::Text, "t"}}}, -1, "Cmd t: got 0 arguments"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    std::string error;
    EXPECT_EQ(MatchForm("Cmd", ParseJson(row.args), row.forms, error), row.form);
    if (row.form < 0) {
      EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    }
  }
  std::string error;
  MatchForm("Cmd", ParseJson(("[\"" + std::string(5000, 'v') + "\", 1]").c_str()),
            {{{Arg::Bool, "a"}, {Arg::Bool, "b"}}}, error);
  EXPECT_LT(error.size(), 120u) << "a long value is cut: " << error;
}

TEST(ArgumentsTest, AUidReadsTheSameQuotedOrNot) {
  for (const char* args : {R"([10001])", R"(["10001"])"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(UInt64Arg(ParseJson(args)[0]), 10001u);
  }
  EXPECT_EQ(UInt64Arg(ParseJson(R"(["18446744073709551615"])")[0]), 18446744073709551615ull);
}

TEST(ArgumentsTest, UsageNestsFormsThatExtendEachOther) {
  EXPECT_EQ(Usage({{{Arg::Text, "name"}}, {{Arg::Text, "name"}, {Arg::Millis, "ms"}}}),
            "name [ms]");
  EXPECT_EQ(Usage({{}, {{Arg::Text, "command"}}}), "[command]");
  EXPECT_EQ(Usage({{{Arg::Text, "a"}}, {{Arg::Bool, "b"}}}), "a | b");
  EXPECT_EQ(Usage({{}}), "");
}

TEST(HelpTest, EveryCommandIsListedWithItsArgumentNamesAndExplained) {
  const std::vector<std::string> all = HelpLines();
  for (const CommandInfo& c : Commands()) {
    SCOPED_TRACE(c.name);
    const std::string usage = Usage(c.forms);
    bool listed = false;
    for (std::string line : all) {
      // "  NAME<blanks>USAGE", blanks squeezed.
      std::string squeezed;
      for (char ch : line)
        if (!(ch == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += ch;
      listed |= squeezed == " " + std::string(c.name) + (usage.empty() ? "" : " " + usage);
    }
    EXPECT_TRUE(listed);
    const std::vector<std::string> one = HelpLines(c);
    ASSERT_GE(one.size(), 3u);
    EXPECT_EQ(one.front(), std::string(c.name) + (usage.empty() ? "" : " " + usage));
    EXPECT_EQ(one.back().rfind("  example: " + std::string(c.name), 0), 0u) << one.back();
    // The example itself parses and fits one of the command's forms (help and
    // debug take a bare word, as a person types it).
    if (c.takesWord) continue;
    CommandLine line;
    std::string error;
    ASSERT_EQ(ParseCommandLine(c.example, {{"webtoken", "t"}, {"oncetoken", "o"}}, line, error),
              LineKind::Command)
        << error;
    EXPECT_GE(MatchForm(c.name, line.args, c.forms, error), 0) << error;
  }
}

TEST(HelpTest, APrefixListsTheCommandsThatStartWithIt) {
  const std::vector<std::string> lines = HelpLines(CommandsStartingWith("sendmobile"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("  SendMobileSMS ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("  SendMobileLoginReq ", 0), 0u) << lines[1];
  // Aligned as in the full list.
  EXPECT_EQ(lines[0].find("mobile"), lines[1].find("mobile smsCode"));
  EXPECT_EQ(CommandsStartingWith("").size(), Commands().size());
  EXPECT_TRUE(CommandsStartingWith("Zz").empty());
}

TEST(CommandLookupTest, NamesMatchInAnyCaseButOnlyWhole) {
  struct Row {
    const char* typed;
    const char* found;  // null: none
  } rows[] = {
      {"SendLoginRequest", "SendLoginRequest"},
      {"sendloginrequest", "SendLoginRequest"},
      {"SENDLOGINREQUEST", "SendLoginRequest"},
      {"HELP", "help"},
      {"SendLogin", nullptr},
      {"SendLoginRequests", nullptr},
      {"", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    const CommandInfo* found = FindCommand(row.typed);
    EXPECT_STREQ(found ? found->name : nullptr, row.found);
  }
}

TEST(CommandLookupTest, AnUnknownNameIsAnsweredWithTheNearestCommands) {
  struct Row {
    std::string typed;
    const char* hint;
  } rows[] = {
      {"SendLogineRequest", "did you mean SendLoginRequest?"},  // one letter too many
      {"SendLgoinRequest", "did you mean SendLoginRequest?"},   // two letters swapped
      {"sendlogin", "did you mean SendLoginRequest?"},          // the start of one only
      {"Regster", "did you mean Register?"},
      {"GetWebTokn", "did you mean GetWebToken?"},
      {"Regis", "did you mean RegisterSendSMS or Register?"},  // the start of two, help's order
      {"GetWebTokens", "did you mean GetWebToken?"},           // GetWebTokenUrl is one edit further
      {"Send", "7 commands start with Send (help Send lists them)"},
      {"NoSuchCommand", "help lists them"},
      {"x", "help lists them"},
      {std::string(10 << 20, 'S'), "help lists them"},  // no quadratic time on junk
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed.substr(0, 20));
    EXPECT_EQ(UnknownCommandHint(row.typed), row.hint);
  }
}

TEST(CommandLookupTest, EditDistanceCountsASwapOfNeighboursAsOneAndIgnoresCase) {
  struct Row {
    const char* a;
    const char* b;
    std::size_t distance;
  } rows[] = {
      {"", "", 0},
      {"", "abc", 3},
      {"abc", "", 3},
      {"Logout", "LOGOUT", 0},
      {"kitten", "sitting", 3},
      {"Regsiter", "Register", 1},
      {"ab", "ba", 1},
      {"abc", "ca", 3},
      {"Dispose", "Dipsoe", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + row.b);
    EXPECT_EQ(EditDistance(row.a, row.b), row.distance);
    EXPECT_EQ(EditDistance(row.b, row.a), row.distance);
  }
}

TEST(ErrorStreamCaptureTest, DebugLinesHaveTheBridgesShape) {
  struct Row {
    const char* line;
    bool debug;
  } rows[] = {
      {"[tmv] /opt/app/libquonzem.so", true},
      {"[ZemLogin] SendToApp: contained a standard exception", true},
      {"[sim-sdk_2] x", true},
      {"[tmv]", false},
      {"[tmv]/path", false},
      {"[] x", false},
      {"[1tmv] x", false},
      {"[t m] x", false},
      {"==12==ERROR: AddressSanitizer: heap-use-after-free", false},
      {"terminate called after throwing an instance of 'std::bad_alloc'", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(IsDebugLine(row.line), row.debug);
  }
}

TEST(ErrorStreamCaptureTest, LinesWrittenToStandardErrorAreHandedOverUntilItIsGivenBack) {
  std::vector<std::string> lines;
  ErrorStreamCapture capture;
#if defined(_WIN32)
  // The bridge's debug lines never reach the console there.
  EXPECT_FALSE(capture.Start([&](const std::string& line) { lines.push_back(line); }));
#else
  struct stat before {};
  ASSERT_EQ(::fstat(STDERR_FILENO, &before), 0);
  ASSERT_TRUE(capture.Start([&](const std::string& line) { lines.push_back(line); }));
  const std::string written =
      "[tmv] /opt/app/libquonzem.so\n\nsecond line\n" + std::string(5000, 'z') + "\nno line break";
  // As the bridge writes: straight to the descriptor, a line per write or not.
  ASSERT_EQ(::write(STDERR_FILENO, written.data(), 20), 20);
  ASSERT_EQ(::write(STDERR_FILENO, written.data() + 20, written.size() - 20),
            static_cast<ssize_t>(written.size() - 20));
  capture.Stop();
  capture.Stop();  // twice is harmless
  const std::vector<std::string> expected = {"[tmv] /opt/app/libquonzem.so",
                                             "",
                                             "second line",
                                             std::string(4096, 'z'),
                                             std::string(5000 - 4096, 'z'),
                                             "no line break"};
  EXPECT_EQ(lines, expected);
  struct stat now {};
  ASSERT_EQ(::fstat(STDERR_FILENO, &now), 0);
  EXPECT_TRUE(now.st_dev == before.st_dev && now.st_ino == before.st_ino)
      << "standard error is what it was";
#endif
}

TEST(CapturePatternTest, FindsTheFirstGroupInLinearTime) {
  struct Row {
    const char* pattern;
    std::string text;
    std::optional<std::string> found;
  } rows[] = {
      {"([0-9]{6})$", "demo SMS code for 138****0002: 123456", "123456"},
      {"^([0-9a-f]{32})$", std::string(32, 'a'), std::string(32, 'a')},
      {"[0-9]+", "uid 20001 signed in", "20001"},
      {"^x", "no", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    CapturePattern p;
    std::string error;
    ASSERT_TRUE(p.Compile(row.pattern, error)) << error;
    EXPECT_EQ(p.Find(row.text), row.found);
  }
  CapturePattern bad;
  std::string error;
  EXPECT_FALSE(bad.Compile("(", error));
  EXPECT_FALSE(error.empty());
}

TEST(CapturePatternTest, BacktrackingPatternsTakeLinearTime) {
  // Exponential for a backtracking engine: 20 s at 30 characters.
  for (const auto& [pattern, text] :
       {std::pair<const char*, std::string>{"(a+)+$", std::string(5000, 'a') + "b"},
        {"(x+x+)+y", std::string(5000, 'x')}}) {
    SCOPED_TRACE(pattern);
    CapturePattern p;
    std::string error;
    ASSERT_TRUE(p.Compile(pattern, error)) << error;
    EXPECT_FALSE(p.Find(text));
  }
}

TEST(PatternTest, GlobsMatchWholeTexts) {
  struct Row {
    const char* pattern;
    const char* text;
    bool match;
  } rows[] = {
      {"abc", "abc", true},       {"abc", "abcd", false},
      {"a*", "a", true},          {"a*c", "abbbc", true},
      {"a*c", "abbb", false},     {"?", "", false},
      {"?*", "x", true},          {"*", "", true},
      {"*x*y*", "axbyc", true},   {"3000?", "30001", true},
      {"3000?", "300012", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " ~ " + row.text);
    EXPECT_EQ(GlobMatch(row.pattern, row.text), row.match);
  }
}

TEST(PatternTest, ObjectsMatchBySubset) {
  const Json::Value line = ParseJson(
      R"({"event":"OnKickOff","uid":"10001","type":1,"value":{"TokenType":5060,"sToken":"12"}})");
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

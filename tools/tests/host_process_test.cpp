// Runs the console host as a process: malformed lines give one error line each
// and the host goes on; the exit status tells whether every command held.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/json_line.h"

namespace {

// The host's standard output as parsed JSON, one value for each line in the order printed. The
// status stays -1 when the host could not be started or did not exit normally.
struct HostRun {
  std::vector<Json::Value> lines;
  int status = -1;
};

// Runs the host without a server on `script`, collecting its output lines.
HostRun RunHost(const std::string& script, const std::string& options = "--no-server") {
  // One file per test: CTest runs the tests of this binary in parallel.
  const std::string path = ::testing::TempDir() + "host_process_test_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".zl";
  {
    // The inner block closes the file, so the whole script is on disk before the host opens it.
    std::ofstream out(path, std::ios::binary);
    out << script;
  }
  // The shell splits this command. The paths are in quotes to survive spaces; `options` is not, so
  // it may be empty or hold several words. Standard error is dropped, and the JSON check sees
  // standard output alone.
  const std::string command =
      std::string("'") + ZEMLOGIN_HOST_PATH + "' " + options + " '" + path + "' 2>/dev/null";
  HostRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot start " << command;
    return run;
  }
  std::string line;
  // `c` is an int so that EOF differs from the byte 0xff. Reading by character sets no limit on
  // the length of a line.
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    Json::Value v;
    // A line that does not parse fails the test but does not stop the reading, so the host can
    // finish and pclose gets its status.
    EXPECT_TRUE(zemtools::ParseStrictJson(line, v)) << "every output line is JSON: " << line;
    run.lines.push_back(v);
    line.clear();
  }
  EXPECT_TRUE(line.empty()) << "output ends with a newline";
  // pclose returns a status in the form waitpid gives, so the exit code has to be taken out of it.
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Gathers one member from the lines that have it, in order, as text. The name alone decides:
// "step" is in the answer to Echo, but also in the error line of a failed InitWrapper, where it is
// a number.
std::vector<std::string> Members(const HostRun& run, const char* key) {
  std::vector<std::string> out;
  for (const Json::Value& v : run.lines)
    if (v.isMember(key)) out.push_back(v[key].asString());
  return out;
}

// A numbered Echo stands between the bad lines. Finding 1 to 10 complete and in order shows that
// no bad line stopped the host or swallowed its neighbour.
TEST(HostProcessTest, EachMalformedLineGivesOneErrorLineAndTheHostGoesOn) {
  const HostRun run = RunHost(
      "Echo \"1\"\n"
      "NoSuchCommand 1\n"
      "Echo \"2\"\n"
      "SendLoginRequest \"alice\"\n"
      "Echo \"3\"\n"
      "GetAppCommonData -1\n"
      "Echo \"4\"\n"
      "InitWrapper \"1\" \"app\" \"key\" false\n"
      "Echo \"5\"\n"
      "SendLoginRequest alice pass\n"
      "Echo \"6\"\n"
      "Wait \"OnLoginSuccess\" \"soon\"\n"
      "Echo \"7\"\n"
      "Capture \"v\" {\"event\":\"x\"} \"msg\" \"(\"\n"
      "Echo \"8\"\n"
      "\"no name\"\n"
      "Echo \"9\"\n"
      "GetWebToken \"unexpected\"\n"
      "Echo \"10\"\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Members(run, "step"),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  const std::vector<std::string> errors = Members(run, "error");
  // Columns count from 1: "SendLoginRequest" and the space after it take 17 characters, so the
  // first argument is at column 18.
  const std::vector<std::string> expected = {
      "NoSuchCommand: unknown command; help lists them",
      "SendLoginRequest user pwd [userAction extJson]: got 1 argument",
      "GetAppCommonData: argument 1 (uid) must be an integer from 0 to 18446744073709551615, or "
      "its decimal text, got -1",
      "InitWrapper version appid appkey isHome isTestEnv: got 4 arguments",
      "SendLoginRequest: argument 1 (column 18): alice is not a JSON value (a string needs double "
      "quotes)",
      "Wait: argument 2 (ms) must be a number of milliseconds",
      "Capture: argument 4 (regex) is not a regular expression",
      "the line must start with a command name",
      "GetWebToken takes no arguments: got 1 argument",
  };
  // Has to stop the test on a difference, since the loop uses one index for both lists.
  ASSERT_EQ(errors.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    // rfind from position 0 asks whether the message starts with the expected text; what follows,
    // such as the library's own reason for a bad regular expression, is left open.
    EXPECT_EQ(errors[i].rfind(expected[i], 0), 0u) << errors[i];
  }
}

// The script checks itself: an Expect that does not hold gives an error line and turns the status
// to 1. Asking for the token after Dispose is no error either; the answer is an empty string.
TEST(HostProcessTest, PacketsArePrintedWithoutAServerAndAHeldScriptExitsZero) {
  const HostRun run = RunHost(
      "# comments and blank lines are skipped\n"
      "\n"
      "InitWrapper \"1.0\" \"demo-app\" \"demo-key\" false false\n"
      "Expect {\"result\":\"InitWrapper\",\"value\":true} 0\n"
      "SendLoginRequest \"alice\" \"alice-pass\"\n"
      "Expect "
      "{\"event\":\"OnSendToServer\",\"ReqId\":\"?*\",\"Data\":\"*\\\"cmd\\\":\\\"login\\\"*\"} 0\n"
      "GetWebToken\n"
      "Expect {\"result\":\"GetWebToken\",\"value\":\"\"} 0\n"
      "GetOTP\n"
      "Expect {\"result\":\"GetOTP\",\"value\":null} 0\n"
      "Dispose\n"
      "GetWebToken\n"
      "Expect {\"result\":\"GetWebToken\",\"value\":\"\"} 0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Members(run, "error").empty());
  // The checks on the packet stand inside the loop and would pass unnoticed if no packet were
  // printed, so the test also asks that one was seen.
  bool sawLogin = false;
  for (const Json::Value& v : run.lines)
    if (v["event"] == "OnSendToServer") {
      sawLogin = true;
      EXPECT_TRUE(v["ReqId"].isUInt64());
      // The password itself never travels: only its SHA-1 digest does.
      EXPECT_EQ(v["Data"].asString().find("alice-pass"), std::string::npos);
      EXPECT_NE(v["Data"].asString().find("e32bd4da70c88e0faa434e00806b31d44821eb72"),
                std::string::npos);
    }
  EXPECT_TRUE(sawLogin);
}

TEST(HostProcessTest, AFailedInitialisationIsExplainedInOneLine) {
  const HostRun run = RunHost("InitWrapper \"1.0\" \"\" \"demo-key\" false false\n");
  EXPECT_EQ(run.status, 1) << "an error line was printed";
  const std::vector<std::string> errors = Members(run, "error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("InitWrapper: ", 0), 0u) << errors[0];
  // Members gives the message alone. The reason in numbers stands beside it on the same line, so
  // the whole line is looked at again.
  for (const Json::Value& v : run.lines) {
    if (!v.isMember("error")) continue;
    EXPECT_EQ(v["step"].asInt(), 1) << "an argument is missing";
    EXPECT_EQ(v["path"].asString(), "") << "nothing was loaded";
    EXPECT_EQ(v["code"].asInt(), 0);
    EXPECT_EQ(v.toStyledString().find("demo-key"), std::string::npos) << "no secret in it";
  }
}

TEST(HostProcessTest, HostileInputIsCutAndEscapedSoEveryLineStaysJson) {
  // 10 << 20 is 10 x 1,048,576 = 10,485,760, the size the first error must state after cutting the
  // name short.
  const std::string junk(10 << 20, 'J');
  // Each of the five lines fails in its own way: a huge name, bytes that are not UTF-8 next to a
  // wrong argument, half a character in a name, a number too large, and a very long bare word.
  // Five errors show that none was lost or split in two.
  const HostRun run = RunHost(junk + "\n" + "SendLoginRequest \"\xff\xfe\" 7\n" + "Cmd\xc3 1\n" +
                              "SendLoginRequest " + std::string(40000, '9') + "\n" + "Echo " +
                              std::string(40000, 'w') + "\n");
  // RunHost has already checked that every line parses as JSON.
  const std::vector<std::string> errors = Members(run, "error");
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_EQ(errors[0],
            "JJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJ... (10485760 bytes): unknown command; help "
            "lists them");
  EXPECT_EQ(errors[1], "SendLoginRequest: argument 2 (pwd) must be a string or null, got 7");
  // The byte \xc3 begins a two-byte character and a space follows it. Printed as it is, it would
  // make the line invalid JSON, so the message shows it as four plain characters.
  EXPECT_NE(errors[2].find("\\xc3"), std::string::npos) << errors[2];
  EXPECT_EQ(
      errors[3],
      "SendLoginRequest: argument 1 (column 18) is not a JSON value: the number is out of range");
  // A bare word this long crashed the host (std::regex recursion).
  EXPECT_EQ(errors[4], "Echo: argument 1 (column 6): " + std::string(40, 'w') +
                           "... (40000 bytes) is not a JSON value (a string needs double quotes)");
}

TEST(HostProcessTest, EveryCommandOnAnUnboundWrapperSaysWhyNothingHappens) {
  const HostRun run = RunHost(
      "SendLoginRequest \"alice\" \"alice-pass\"\n"
      "GetWebToken\n"
      "ServerSendToLoginSdk 1 \"{}\"\n"
      "Dispose\n"
      "InitWrapper \"1.0\" \"demo-app\" \"demo-key\" false false\n"
      "SendAnonymousRequest\n"
      "GetOTP\n"
      "Dispose\n"
      "Logout\n"
      "GetUnionId 1 \"d\"\n");
  const std::string unbound = ", the wrapper is not initialised (InitWrapper first)";
  // SendAnonymousRequest and GetOTP run between InitWrapper and Dispose and must not be in this
  // list. Logout and GetUnionId are in it because Dispose has released the wrapper again.
  EXPECT_EQ(Members(run, "info"),
            (std::vector<std::string>{
                "SendLoginRequest: nothing sent" + unbound, "GetWebToken: nothing asked" + unbound,
                "ServerSendToLoginSdk: nothing handed over" + unbound,
                "Logout: nothing sent" + unbound, "GetUnionId: nothing asked" + unbound}));
  // Dispose says whether it released an SDK; queries still print their result.
  std::vector<std::string> results;
  // CompactJson keeps null and an empty string apart, which asString would both turn into an empty
  // text.
  for (const Json::Value& v : run.lines)
    if (v.isMember("result"))
      results.push_back(v["result"].asString() + "=" + zemtools::CompactJson(v["value"]));
  EXPECT_EQ(results,
            (std::vector<std::string>{"GetWebToken=\"\"", "Dispose=false", "InitWrapper=true",
                                      "GetOTP=null", "Dispose=true", "GetUnionId=\"\""}));
  EXPECT_EQ(run.status, 0) << "notices, not errors";
}

// A command is found whatever its case, and the notice gives its proper spelling; an unknown name
// is repeated as it was typed. "Send" begins seven commands, too many to suggest one, so their
// number is given.
TEST(HostProcessTest, CommandNamesIgnoreCaseAndAnUnknownOneIsAnsweredWithTheNearest) {
  const HostRun run = RunHost(
      "sendloginrequest \"alice\" \"alice-pass\"\n"
      "SendLogineRequest \"alice\" \"alice-pass\"\n"
      "sendlogin\n"
      "Send\n"
      "help sendmobile\n"
      "HELP sendloginreq\n"
      "help Zzz\n");
  EXPECT_EQ(Members(run, "info"),
            std::vector<std::string>{
                "SendLoginRequest: nothing sent, the wrapper is not initialised (InitWrapper "
                "first)"});
  EXPECT_EQ(Members(run, "error"),
            (std::vector<std::string>{
                "SendLogineRequest: unknown command; did you mean SendLoginRequest?",
                "sendlogin: unknown command; did you mean SendLoginRequest?",
                "Send: unknown command; 7 commands start with Send (help Send lists them)",
                "help: Zzz is not a command nor the start of one; help lists them"}));
  const std::vector<std::string> help = Members(run, "help");
  // "help sendmobile" gives two commands and a hint, which makes 3 lines. "HELP sendloginreq" fits
  // a single command and is explained in 7, the first of them at index 3. "help Zzz" adds nothing
  // here, as its answer is an error line.
  ASSERT_EQ(help.size(), 3u + 7u) << "two listed, then one explained";
  EXPECT_EQ(help[0].rfind("  SendMobileSMS ", 0), 0u) << help[0];
  EXPECT_EQ(help[1].rfind("  SendMobileLoginReq ", 0), 0u) << help[1];
  EXPECT_EQ(help[2], "help COMMAND explains one command.");
  EXPECT_EQ(help[3], "SendLoginRequest user pwd [userAction extJson]");
}

TEST(HostProcessTest, AnOversizedRequestFailsAtOnceAndTheConnectionStays) {
  // Against the embedded server: a 100 KB user name is refused by the host
  // before sending, and the SDK turns that into a failed login.
  const HostRun run = RunHost(
      "InitWrapper \"1.0\" \"demo-app\" \"demo-key\" false false\n"
      "SendLoginRequest \"" +
          std::string(100 * 1024, 'u') +
          "\" \"x\"\n"
          "Expect {\"event\":\"OnLoginFailed\",\"lErrorCode\":413} 2000\n"
          "SendLoginRequest \"alice\" \"alice-pass\"\n"
          "Expect {\"event\":\"OnLoginSuccess\",\"uid\":\"10001\"}\n",
      "");
  // A status of 0 means that both Expects held: the long name failed with 413, and the next login
  // went through on the same connection. The refusal itself is told as an info line, which does
  // not count as an error.
  EXPECT_EQ(run.status, 0) << (Members(run, "error").empty() ? "" : Members(run, "error")[0]);
  bool told = false;
  for (const std::string& info : Members(run, "info"))
    told |= info.find("over the server's limit") != std::string::npos;
  EXPECT_TRUE(told);
}

// An unmet Expect does not stop the script: the Echo after it still runs, and the failure shows in
// the status. In a script the message ends after the time, without the "since" that the prompt
// adds.
TEST(HostProcessTest, AnUnmetExpectationFailsTheRun) {
  const HostRun run = RunHost("Expect {\"event\":\"OnLoginSuccess\"} 0\nEcho \"after\"\n");
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> errors = Members(run, "error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Expect: nothing matched {\"event\":\"OnLoginSuccess\"} within 0 ms");
  EXPECT_EQ(Members(run, "step"), std::vector<std::string>{"after"});
}

TEST(HostProcessTest, EventsCarryTheDesignedArgumentNamesAndNullForAbsentStrings) {
  // A notification handed in directly, as the SDK would: a login result
  // without a passport, and a kick-off notice.
  const HostRun run = RunHost(
      "InitWrapper \"1.0\" \"demo-app\" \"demo-key\" false false\n"
      "LoginSdkSendToApp "
      "\"{\\\"op_cmd\\\":\\\"1\\\",\\\"login_res\\\":{\\\"uiaction\\\":\\\"0\\\",\\\"uid\\\":"
      "\\\"7\\\",\\\"vqid\\\":\\\"8\\\",\\\"context\\\":\\\"UP_Login\\\"}}\"\n"
      "LoginSdkSendToApp "
      "\"{\\\"op_cmd\\\":\\\"102\\\",\\\"kickoff\\\":{\\\"uid\\\":\\\"7\\\",\\\"type\\\":\\\"2\\\","
      "\\\"text\\\":\\\"bye\\\"}}\"\n"
      "Expect "
      "{\"event\":\"OnLoginSuccess\",\"loginType\":\"UP_Login\",\"action\":0,\"vqid\":\"8\","
      "\"passport\":\"\",\"uid\":\"7\"} 0\n"
      "Expect {\"event\":\"OnKickOff\",\"uid\":\"7\",\"type\":2,\"tipText\":\"bye\"} 0\n");
  // The Expects in the script do the comparing, so the status is the verdict. They show that the
  // text "0" arrives as the number 0 in `action`, "2" as 2 in `type`, and the absent passport as
  // an empty string. The login is still found although the kick-off came after it.
  EXPECT_EQ(run.status, 0) << "errors: " << Members(run, "error").size();
}

}  // namespace

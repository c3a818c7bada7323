// The host as a person meets it: its options and exit codes, the banner, prompt,
// help and line editing at a terminal (a pseudo-terminal here), lines that come
// while a person types, Ctrl-C and Ctrl-D, the debug view, the prompt's rule for
// Expect, the steps view the demo prints, and a connection that comes back after
// the server restarts.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/socket_io.h"

namespace {

// What one finished run left behind. The status is -1 until an exit code is known, and stays so
// when a pipe could not be made or a signal ended the program, so neither can pass for a real exit
// code.
struct Outcome {
  std::string out, err;
  int status = -1;
};

// Runs `program args...` with `input` on standard input; collects both outputs.
Outcome RunProgram(const std::vector<std::string>& argv, const std::string& input = "") {
  int in[2], out[2], err[2];
  // With O_CLOEXEC another child started by this process does not keep these ends after its exec.
  // A stray copy of a write end would keep the reader from ever seeing the end of the data. The
  // copies dup2 makes on 0, 1 and 2 do not carry the flag, so the program keeps those.
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0), ::dup2(out[1], 1), ::dup2(err[1], 2);
    // The child must not hold in[1]: with a write end of its own input open it would wait for an
    // end of input that cannot come.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the list by this null pointer. The other pointers lead into the
    // strings of argv, which live on in the child until the exec.
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]), ::close(out[1]), ::close(err[1]);
  // The input goes in from a second thread while this one empties both outputs. Done in turn, a
  // long input could block both sides: the program on a full output pipe, the test on a full input
  // pipe. SIGPIPE is ignored because a program such as `--help` may end without reading, and the
  // signal would end the whole test binary. Closing in[1] is what tells the program that its input
  // is over.
  std::thread writer([&] {
    ::signal(SIGPIPE, SIG_IGN);
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
  });
  Outcome run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  // Counts the outputs not yet at their end. The loop stops when both are, or when neither gives
  // anything for 60 seconds.
  int open = 2;
  while (open > 0 && ::poll(fds, 2, 60000) > 0) {
    for (pollfd& p : fds) {
      // A closed pipe may report POLLHUP without POLLIN. It has to be read all the same, since the
      // read that returns 0 is what closes the entry and lowers the count.
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
      char chunk[4096];
      const ssize_t n = ::read(p.fd, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(p.fd);
        // poll skips entries with a negative descriptor. Left in place, the closed one would be
        // reported on every turn.
        p.fd = -1;
        --open;
        continue;
      }
      (p.fd == out[0] ? run.out : run.err).append(chunk, static_cast<size_t>(n));
    }
  }
  // The thread uses `in` and `input` by reference, so it has to end before this function returns.
  writer.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The build passes the path in, and execv does not search PATH, so the tests run the host that was
// just built and not an installed one.
const std::string kHost = ZEMLOGIN_HOST_PATH;

// Wrong usage exits with 2 and leaves standard output empty; help and version exit with 0 and
// leave standard error empty. A script that reads the host's output thus never takes a complaint
// for data.
TEST(HostOptionsTest, EachOptionSaysWhatWasWrongAndWhereTheOutputGoes) {
  struct Row {
    std::vector<std::string> args;
    int status;
    const char* out;  // expected in standard output ("" : nothing at all)
    const char* err;  // expected in standard error ("" : nothing at all)
  } rows[] = {
      {{"--help"}, 0, "usage: zemlogin-host", ""},
      {{"-h"}, 0, "--no-server", ""},
      {{"--version"}, 0, "zemlogin-host 1.0.0 (bridge 1.0.0)", ""},
      {{"--bogus"}, 2, "", "unknown option '--bogus'"},
      {{"--server"}, 2, "", "--server needs HOST:PORT"},
      {{"--server", "localhost"},
       2,
       "",
       "--server wants HOST:PORT with a port from 1 to 65535, got 'localhost'"},
      {{"--server", "h:0"}, 2, "", "got 'h:0'"},
      {{"--no-server", "--server", "127.0.0.1:9"},
       2,
       "",
       "--server and --no-server cannot be used together"},
      {{"--color", "--no-server"}, 2, "", "--color goes with --steps"},
      {{"a.zl", "b.zl"}, 2, "", "one SCRIPT only, got 'a.zl' and 'b.zl'"},
      {{"/nonexistent/tour.zl"},
       2,
       "",
       "cannot open /nonexistent/tour.zl: No such file or directory"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> argv = {kHost};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    SCOPED_TRACE(row.args[0]);
    const Outcome run = RunProgram(argv);
    EXPECT_EQ(run.status, row.status);
    // An empty expectation needs its own branch: find("") succeeds in any text, so the first check
    // would hold whatever was printed.
    if (*row.out)
      EXPECT_NE(run.out.find(row.out), std::string::npos) << run.out;
    else
      EXPECT_EQ(run.out, "");
    if (*row.err)
      EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
    else
      EXPECT_EQ(run.err, "");
  }
}

// The options a text names: each "--word", and "-h".
std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> out;
  for (std::size_t at = 0; (at = text.find('-', at)) != std::string::npos; ++at) {
    // A dash starts an option at the start of the text or after a space, '[' or '|'. The dash
    // inside "zemlogin-host" follows a letter and is passed over.
    if (at > 0 && text[at - 1] != ' ' && text[at - 1] != '[' && text[at - 1] != '|') continue;
    std::size_t end = at + 1;
    auto letter = [&](std::size_t i) {
      return i < text.size() && std::islower(static_cast<unsigned char>(text[i]));
    };
    // Takes lower-case letters, and a dash that is the second character or has a letter after it.
    // For "--no-server" the second dash passes by the first rule and the one before "server" by
    // the second, so all 11 characters are taken; in "--server HOST:PORT" the name stops at the
    // space.
    while (letter(end) ||
           (end < text.size() && text[end] == '-' && (end == at + 1 || letter(end + 1))))
      ++end;
    // Three characters or more make a name. "-h" has two and is let in by the comparison, while a
    // lone "-" or "--" is dropped.
    if (end > at + 2 || text.compare(at, 2, "-h") == 0) out.insert(text.substr(at, end - at));
    // The loop adds one, so the search goes on right after the name and does not look at its inner
    // dashes again.
    at = end - 1;
  }
  return out;
}

// Line `n` of the text, counted from 0 and without its newline; an empty string when the text has
// fewer lines.
std::string Line(const std::string& text, std::size_t n) {
  std::size_t begin = 0;
  for (; n > 0 && begin != std::string::npos; --n) {
    begin = text.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  if (begin == std::string::npos) return "";
  // On a last line without a newline, find gives npos. The difference is then a huge count, which
  // substr cuts down to the end of the text.
  return text.substr(begin, text.find('\n', begin) - begin);
}

TEST(HostOptionsTest, TheUsageLineNamesEveryOptionAndReadsAsTheReadmesSay) {
  const Outcome run = RunProgram({kHost, "--help"});
  ASSERT_EQ(run.status, 0);
  const std::string usage = Line(run.out, 0), others = Line(run.out, 1);
  ASSERT_EQ(usage.rfind("usage: zemlogin-host [", 0), 0u) << run.out;
  // The first two lines of the help list the options and the rest explains them. Every option
  // found anywhere in the text must also be in those two lines, so a new option that is explained
  // but not listed fails here.
  std::set<std::string> named = OptionsIn(usage);
  for (const std::string& option : OptionsIn(others)) named.insert(option);
  EXPECT_EQ(named, OptionsIn(run.out)) << "options the help explains but its first lines omit";
  // Guards the comparison above. If the scan stopped at the inner dash, both sets would hold
  // "--no" and still be equal.
  EXPECT_EQ(named.count("--no-server"), 1u) << "the scan takes whole names";
  // Each README shows the same line, indented as code.
  const std::string synopsis = usage.substr(std::strlen("usage: "));
  for (const char* readme : {"README.md", "tools/README.md"}) {
    SCOPED_TRACE(readme);
    std::ifstream file(std::string(ZEMLOGIN_SOURCE_DIR) + "/" + readme);
    bool shown = false;
    // A line counts when it starts with four spaces and ends with the synopsis, so a folder may
    // stand before the program's name. The size is compared first because the subtraction would
    // wrap round on a shorter line. A README that cannot be opened gives no lines, and the check
    // fails.
    for (std::string line; std::getline(file, line);)
      shown |= line.rfind("    ", 0) == 0 && line.size() >= synopsis.size() &&
               line.compare(line.size() - synopsis.size(), synopsis.size(), synopsis) == 0;
    EXPECT_TRUE(shown) << "no line ends with: " << synopsis;
  }
}

TEST(HostStepsTest, TheTourReadsAsOneLinePerStepAndEndsWithItsCount) {
  const std::string tour = ZEMLOGIN_TOUR_PATH;
  std::ifstream file(tour);
  // The expected numbers are counted from the tour itself, so a step or check can be added there
  // without touching this test.
  int checks = 0, steps = 0;
  for (std::string line; std::getline(file, line);) {
    checks += line.rfind("Expect ", 0) == 0 || line.rfind("Capture ", 0) == 0;
    steps += line.rfind("Echo ", 0) == 0;
  }
  const Outcome run = RunProgram({kHost, "--steps", tour});
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string summary =
      std::to_string(checks) + " of " + std::to_string(checks) + " checks passed\n";
  // Stops the test when the output is too short: the subtraction below would wrap round and substr
  // would throw.
  ASSERT_GE(run.out.size(), summary.size());
  EXPECT_EQ(run.out.substr(run.out.size() - summary.size()), summary);
  int lines = 0;
  for (char c : run.out) lines += c == '\n';
  // A step whose checks hold prints no detail lines, so a tour of 12 steps gives 13 lines.
  EXPECT_EQ(lines, steps + 1) << "one line per step and the count:\n" << run.out;
  EXPECT_EQ(run.out.find("OnSDKLogMsg"), std::string::npos);
  EXPECT_EQ(run.out.find('{'), std::string::npos) << "no JSON in the readable view";
  EXPECT_EQ(run.out.find("\033["), std::string::npos) << "colours only when asked";
}

// The whole output is compared, which fixes the order and the indent. The count is of checks, not
// steps: the unmet Expect and the unknown command make two, while "fine" is a step without a check
// and is shown as ok without being counted.
TEST(HostStepsTest, AFailedCheckIsShownUnderItsStepAndCounted) {
  const Outcome run = RunProgram({kHost, "--steps", "--no-server"},
                                 "Echo \"signs in\"\nExpect {\"event\":\"OnLoginSuccess\"} 0\n"
                                 "Echo \"fine\"\nEcho \"x\"\nNoSuch\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "  FAIL  signs in\n"
            "        Expect: nothing matched {\"event\":\"OnLoginSuccess\"} within 0 ms\n"
            "  ok    fine\n"
            "  FAIL  x\n"
            "        NoSuch: unknown command; help lists them\n"
            "0 of 2 checks passed\n");
}

// A copy of the demo folder without its SDK, as a user who removed it has.
std::string FolderWithoutSdk() {
  namespace fs = std::filesystem;
  const fs::path demo = fs::path(kHost).parent_path();
  // The test's name is part of the path, so tests that run at the same time do not share a folder.
  const fs::path folder =
      fs::path(::testing::TempDir()) /
      (std::string("no_sdk_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears what an earlier run left: copy_file reports an error when the target exists.
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The host and the bridge are all that goes over. The copied host then has no libquonzem.so
  // beside it, and that is the path its message must name.
  for (const char* file : {"zemlogin-host", ZEMLOGIN_BRIDGE_FILE})
    fs::copy_file(demo / file, folder / file);
  return folder.string();
}

TEST(HostStepsTest, AFailedInitialisationShowsItsReasonUnderItsStepAndFailsTheRun) {
  const std::string folder = FolderWithoutSdk();
  const std::string host = folder + "/zemlogin-host";
  const std::string init = "InitWrapper \"1.0.0\" \"demo-app\" \"demo-key\" false false\n";
  const std::string sdk = folder + "/libquonzem.so";
  const std::string reason =
      "        InitWrapper: no SDK library at " + sdk + " (code=0 path=" + sdk + " step=2)\n";
  // The first row has no Echo before InitWrapper, so the failure has no step to stand under and
  // gets the heading "(before the first step)". The second shows that the run goes on after the
  // failure, and that the later step is judged by itself. The third shows that a script from a
  // pipe is reported like one from a file.
  struct Row {
    const char* name;
    bool piped;  // the script on standard input instead of a file
    std::string script, out;
  } rows[] = {
      {"init alone", false, init,
       "  FAIL  (before the first step)\n" + reason + "0 of 1 checks passed\n"},
      {"init in a step", false, "Echo \"start\"\n" + init + "Echo \"after\"\n",
       "  FAIL  start\n" + reason + "  ok    after\n0 of 1 checks passed\n"},
      {"through a pipe", true, "Echo \"start\"\n" + init,
       "  FAIL  start\n" + reason + "0 of 1 checks passed\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string script = folder + "/script.zl";
    // The stream is a temporary and closes at the end of this statement, so the script is on disk
    // before the host starts.
    std::ofstream(script, std::ios::binary) << row.script;
    const Outcome run = row.piped ? RunProgram({host, "--steps", "--no-server"}, row.script)
                                  : RunProgram({host, "--steps", "--no-server", script});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, row.out);
  }
}

// A host on a pseudo-terminal: what a person at a console sees.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& argv, const char* term = "dumb") {
    // forkpty makes the pseudo-terminal the child's controlling terminal and its standard input,
    // output and error. The host therefore finds a real terminal, and both of its outputs arrive
    // mixed on master_.
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::setenv("TERM", term, 1);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  // An ASSERT that fails leaves the test with the host still running, so it is killed and reaped
  // here. After a successful Exit pid_ is -1 and there is nothing left to do.
  ~Terminal() {
    if (master_ >= 0) ::close(master_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // What is written to the master side reaches the host as keys. Control characters go the same
  // way as letters, such as \004 for Ctrl-D.
  void Type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }
  // Reads until `text` has appeared (true) or the terminal goes quiet for long.
  bool WaitFor(const std::string& text) {
    // The search starts after the last match, so a chain of waits also checks the order of the
    // output: a second wait for the prompt needs a second prompt. It covers what earlier reads
    // brought in, and text that arrives in pieces is found once it is complete.
    while (seen_.find(text, from_) == std::string::npos) {
      pollfd p{master_, POLLIN, 0};
      // The 20 seconds are counted from the last output, not from the call, so a slow host that
      // keeps printing does not run out of time.
      if (::poll(&p, 1, 20000) <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      // When the host has gone, Linux answers a read on the master side with an error rather than
      // with 0; both end the wait.
      if (n <= 0) return false;
      seen_.append(chunk, static_cast<size_t>(n));
    }
    from_ = seen_.find(text, from_) + text.size();
    return true;
  }
  // The exit status; -1 for a signal, and -2 (the host killed) when it is
  // still running after 20 s. What it prints meanwhile is kept.
  int Exit() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The terminal is read while waiting, because a host blocked on a full terminal buffer would
    // never reach its exit. The short poll also serves as the pause between two looks at the
    // process.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -2;  // the destructor kills it
      pollfd p{master_, POLLIN, 0};
      char chunk[4096];
      if (::poll(&p, 1, 10) > 0) {
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n > 0) seen_.append(chunk, static_cast<size_t>(n));
      }
    }
    // The process has been reaped and its number may go to another one, so the destructor must no
    // longer send a signal to it.
    pid_ = -1;
    for (pollfd p{master_, POLLIN, 0}; ::poll(&p, 1, 100) > 0;) {  // what it printed last
      char chunk[4096];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) break;
      seen_.append(chunk, static_cast<size_t>(n));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Seen() const { return seen_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  // Everything printed since the start is kept, for failure messages and for checks that something
  // never appeared. from_ is the place just after the last match of WaitFor.
  std::string seen_;
  std::size_t from_ = 0;
};

TEST(HostTerminalTest, BannerPromptHelpAndHistory) {
  Terminal t({kHost, "--no-server"});
  ASSERT_TRUE(t.WaitFor("zemlogin-host 1.0.0, bridge 1.0.0")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("libquonzem.so (loaded by InitWrapper)")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("server: none")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type("help\n");
  ASSERT_TRUE(t.WaitFor("  SendMobileLoginReq       mobile smsCode authCode")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type("help Capture\n");
  ASSERT_TRUE(t.WaitFor("Capture name pattern member regex [ms]")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("  regex: a string")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("  example: Capture ")) << t.Seen();
  // Keys go in only at a prompt: typed ahead, the terminal would take them
  // before the line editor does.
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type("Echo \"again\"\n");
  ASSERT_TRUE(t.WaitFor("{\"step\":\"again\"}")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type("\033[A\n");  // Up: the last line, run once more
  // The first answer was used up by the wait before, so this one needs a second copy, printed by
  // the recalled line.
  ASSERT_TRUE(t.WaitFor("{\"step\":\"again\"}")) << t.Seen();
  // A terminal without line editing would echo the Up key as these characters.
  EXPECT_EQ(t.Seen().find("^[[A"), std::string::npos);
  EXPECT_EQ(t.Seen().find("unknown command"), std::string::npos) << t.Seen();
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type("\004");  // Ctrl-D
  EXPECT_EQ(t.Exit(), 0);
}

// The main session has no name in the prompt, so going back to it must bring the plain prompt back
// and not "zemlogin:main> ".
TEST(HostTerminalTest, ThePromptNamesTheSessionCommandsGoTo) {
  Terminal t({kHost, "--no-server"});
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type("Session \"second\" false\n");
  ASSERT_TRUE(t.WaitFor("commands go to session second")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("zemlogin:second> ")) << t.Seen();
  t.Type("Session \"main\"\n");
  ASSERT_TRUE(t.WaitFor("commands go to session main")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type("\004");  // Ctrl-D
  EXPECT_EQ(t.Exit(), 0);
}

// The demo server as its own process, on a port of the test's choosing.
class ServerProcess {
 public:
  explicit ServerProcess(std::uint16_t port) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string p = std::to_string(port);
      ::execl(ZEMLOGIN_SERVER_PATH, ZEMLOGIN_SERVER_PATH, "--port", p.c_str(), "--quiet", nullptr);
      ::_exit(127);
    }
    // Up to 500 tries with 10 ms between them, about 5 seconds. A connection that succeeds is
    // closed at once: it only shows that the server accepts, so the caller can start a host right
    // away.
    for (int i = 0; i < 500; ++i) {  // until it listens
      std::string error;
      const auto s = zemtools::ConnectTcp("127.0.0.1", port, error);
      if (s != zemtools::kNoSocket) {
        zemtools::CloseSocket(s);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The ASSERT macros return from the function they stand in, which a constructor does not
    // allow, so the failure is recorded this way.
    ADD_FAILURE() << "the server did not start";
  }
  ~ServerProcess() { Stop(); }
  void Stop() {
    // A test may stop the server itself and the destructor then calls this again. The check also
    // keeps kill away from 0 and -1, which stand for whole groups of processes.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Listening on port 0 lets the system pick a port. The socket is closed again and just the number
// is kept, for a server to use or, in one test, for an address where nobody answers.
std::uint16_t FreePort() {
  std::uint16_t port = 0;
  std::string error;
  const auto s = zemtools::ListenLoopback(0, 1, port, error);
  zemtools::CloseSocket(s);
  return port;
}

TEST(HostReconnectTest, TheHostReconnectsWhenTheServerRestartsAndTellsTheSdk) {
  const std::uint16_t port = FreePort();
  auto server = std::make_unique<ServerProcess>(port);
  // RunProgram hands over all input at once and returns at the end. This test has to restart the
  // server between two commands, so it keeps both pipes in its own hands.
  int in[2], out[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);  // the server processes must not hold them
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  const std::string address = "127.0.0.1:" + std::to_string(port);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0), ::dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    ::execl(kHost.c_str(), kHost.c_str(), "--server", address.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(in[0]), ::close(out[1]);
  std::string seen;
  std::size_t from = 0;
  // Works over the pipe as Terminal::WaitFor does on a terminal: `from` moves past each match, so
  // the notices have to come in the order in which they are awaited.
  auto waitFor = [&](const std::string& text) {
    while (seen.find(text, from) == std::string::npos) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::read(out[0], chunk, sizeof chunk);
      if (n <= 0) return false;
      seen.append(chunk, static_cast<size_t>(n));
    }
    from = seen.find(text, from) + text.size();
    return true;
  };
  auto type = [&](const std::string& line) { (void)!::write(in[1], line.data(), line.size()); };

  type(
      "InitWrapper \"1.0\" \"demo-app\" \"demo-key\" false false\nSendLoginRequest \"alice\" "
      "\"alice-pass\"\n");
  // The login is awaited first, so the connection is known to work before the server is taken
  // away.
  ASSERT_TRUE(waitFor("\"event\":\"OnLoginSuccess\"")) << seen;
  server->Stop();
  ASSERT_TRUE(waitFor("{\"info\":\"the server closed the connection; reconnecting\"}")) << seen;
  ASSERT_TRUE(waitFor("{\"event\":\"OnEventWSSeted\",\"bConnected\":false}")) << seen;
  // The new server is started before the assignment destroys the old object. The port is free by
  // then because Stop has already waited for the old process to end.
  server = std::make_unique<ServerProcess>(port);  // the same port again
  ASSERT_TRUE(waitFor("{\"info\":\"reconnected to " + address + "\"}")) << seen;
  ASSERT_TRUE(waitFor("{\"event\":\"OnEventWSSeted\",\"bConnected\":true}")) << seen;
  type("SendLoginRequest \"bob\" \"bob-pass\"\n");
  ASSERT_TRUE(waitFor("\"uid\":\"10002\"}")) << "requests reach the new server: " << seen;
  ::close(in[1]);
  // The closed input ends the host, which must exit with 0 although its connection was lost on the
  // way.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
}

const char kCtrlC[] = "\003";
const char kCtrlD[] = "\004";

TEST(HostTerminalTest, ALineThatComesWhileAPersonTypesGoesAboveThePromptAndTheTypedTextStays) {
  // The server going away is a line the test can make come at any moment.
  const struct {
    // An xterm can clear to the end of the screen with an escape sequence. A dumb terminal gets
    // none: the text is covered with spaces, 16 for "zemlogin> GetWeb" (10 for the prompt, 6
    // typed), between two carriage returns.
    const char* term;
    std::string erase;  // from the cursor back over the prompt and the typed text
  } rows[] = {
      {"xterm", "\r\033[J"},
      {"dumb", "\r" + std::string(std::strlen("zemlogin> GetWeb"), ' ') + "\r"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.term);
    const std::uint16_t port = FreePort();
    ServerProcess server(port);
    Terminal t({kHost, "--server", "127.0.0.1:" + std::to_string(port)}, row.term);
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type("GetWeb");
    // The echo shows that the host has the keys. Without this wait the notice could come first and
    // find an empty line.
    ASSERT_TRUE(t.WaitFor("GetWeb")) << t.Seen();
    server.Stop();
    ASSERT_TRUE(t.WaitFor(row.erase +
                          "{\"info\":\"the server closed the connection; reconnecting\"}\r\n"
                          "zemlogin> GetWeb"))
        << t.Seen();
    // Completes the word begun before the notice. Had the host redrawn the text but lost it from
    // its buffer, "Token" alone would run and be answered as an unknown command.
    t.Type("Token\n");
    ASSERT_TRUE(t.WaitFor("{\"result\":\"GetWebToken\",\"value\":\"\"}")) << t.Seen();
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type(kCtrlD);
    EXPECT_EQ(t.Exit(), 0);
    EXPECT_EQ(t.Seen().find("unknown command"), std::string::npos) << t.Seen();
  }
}

TEST(HostTerminalTest, CtrlCCancelsTheTypedLineCutsAWaitShortAndEndsOnAnEmptyLine) {
  Terminal t({kHost, "--no-server"});
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type("SendLogin");
  ASSERT_TRUE(t.WaitFor("SendLogin")) << t.Seen();
  t.Type(kCtrlC);
  ASSERT_TRUE(t.WaitFor("^C\r\nzemlogin> ")) << t.Seen();
  t.Type("Echo \"after\"\n");
  ASSERT_TRUE(t.WaitFor("{\"step\":\"after\"}")) << "the cancelled text is gone: " << t.Seen();
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  // This is a day in milliseconds (24 x 3600 x 1000), while WaitFor gives up after 20 seconds of
  // silence, so nothing but Ctrl-C can bring the next line in time.
  t.Type("Sleep 86400000\n");
  // The line break after the echo shows that the line was taken. Sent earlier, Ctrl-C would cancel
  // the typed text and not the wait.
  ASSERT_TRUE(t.WaitFor("Sleep 86400000\r\n")) << t.Seen();
  t.Type(kCtrlC);
  ASSERT_TRUE(t.WaitFor("{\"info\":\"Sleep: cut short by Ctrl-C\"}")) << t.Seen();
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type("Expect {\"event\":\"OnLoginSuccess\"} 86400000\n");
  ASSERT_TRUE(t.WaitFor("86400000\r\n")) << t.Seen();
  t.Type(kCtrlC);
  ASSERT_TRUE(
      t.WaitFor("{\"error\":\"Expect: cut short by Ctrl-C before anything matched "
                "{\\\"event\\\":\\\"OnLoginSuccess\\\"}\"}"))
      << t.Seen();
  // That Ctrl-C was the command's: the prompt waits for the next one.
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  t.Type(kCtrlC);
  EXPECT_EQ(t.Exit(), 0) << "mistakes at a prompt do not fail it: " << t.Seen();
}

TEST(HostTerminalTest, TheSessionEndsWithStatusZeroUnlessTheHostItselfFailed) {
  // FreePort has closed its socket again, so the connection is refused.
  const std::string nowhere = "127.0.0.1:" + std::to_string(FreePort());
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines;
    const char* end;
    int status;
  } rows[] = {
      {"typing mistakes and unmet checks",
       {"--no-server"},
       {"NoSuchCommand 1", "SendLoginRequest \"alice\"", "Expect {\"event\":\"OnKickOff\"} 0",
        "InitWrapper \"1.0\" \"\" \"key\" false false"},
       kCtrlD,
       0},
      {"Ctrl-C on an empty line", {"--no-server"}, {"NoSuchCommand"}, kCtrlC, 0},
      {"no connection to the server", {"--server", nowhere}, {}, kCtrlD, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> argv = {kHost};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    Terminal t(argv);
    for (const std::string& line : row.lines) {
      ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
      t.Type(line + "\n");
      // Each line must really have been answered with an error; otherwise a final status of 0
      // would prove nothing.
      ASSERT_TRUE(t.WaitFor("{\"error\":")) << t.Seen();
    }
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type(row.end);
    EXPECT_EQ(t.Exit(), row.status) << t.Seen();
    EXPECT_EQ(t.Seen().find("^D"), std::string::npos) << t.Seen();
  }
}

TEST(HostTerminalTest, TheBridgesDebugLinesShowOnlyInTheDebugView) {
  const std::string init = "InitWrapper \"1.0.0\" \"demo-app\" \"demo-key\" false false\n";
  // The folder differs from one build to the next, so the tests look for the slash that starts the
  // path and for this ending.
  const std::string sdk = "/libquonzem.so\"}";
  {
    SCOPED_TRACE("off, then debug on");
    Terminal t({kHost, "--no-server"});
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type(init);
    ASSERT_TRUE(t.WaitFor("{\"result\":\"InitWrapper\",\"value\":true}")) << t.Seen();
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type("debug on\n");
    ASSERT_TRUE(t.WaitFor("{\"info\":\"debug on: the bridge's debug lines are shown")) << t.Seen();
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    // Looked for before the second InitWrapper, which does print such a line. It shows that the
    // first one printed none and that switching the view on does not bring old lines back.
    EXPECT_EQ(t.Seen().find("[tmv]"), std::string::npos) << "not on the terminal: " << t.Seen();
    // Releases the wrapper, so that the next InitWrapper loads the library again and has a debug
    // line to give.
    t.Type("Dispose\n");
    ASSERT_TRUE(t.WaitFor("{\"result\":\"Dispose\",\"value\":true}")) << t.Seen();
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type(init);
    ASSERT_TRUE(t.WaitFor("{\"debug\":\"[tmv] /")) << t.Seen();
    ASSERT_TRUE(t.WaitFor(sdk)) << t.Seen();
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type("DEBUG off\n");
    ASSERT_TRUE(t.WaitFor("{\"info\":\"debug off: the bridge's debug lines are not shown\"}"))
        << t.Seen();
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type(kCtrlD);
    EXPECT_EQ(t.Exit(), 0);
  }
  {
    SCOPED_TRACE("--verbose");
    Terminal t({kHost, "--no-server", "--verbose"});
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type(init);
    ASSERT_TRUE(t.WaitFor("{\"debug\":\"[tmv] /")) << t.Seen();
    ASSERT_TRUE(t.WaitFor(sdk)) << t.Seen();
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type(kCtrlD);
    EXPECT_EQ(t.Exit(), 0);
  }
}

TEST(HostExpectTest, AtThePromptOnlyLinesSinceTheLastWrapperCommandCountInAScriptAllDo) {
  // A success, then a failure: the success is older than the command before
  // the Expect, which a script may still match and a person may not.
  const std::string success =
      "LoginSdkSendToApp \"{\\\"op_cmd\\\":\\\"1\\\",\\\"login_res\\\":{\\\"uiaction\\\":\\\"0\\\","
      "\\\"uid\\\":\\\"7\\\",\\\"vqid\\\":\\\"8\\\",\\\"context\\\":\\\"UP_Login\\\"}}\"";
  const std::string failure =
      "LoginSdkSendToApp \"{\\\"op_cmd\\\":\\\"1\\\",\\\"login_res\\\":{\\\"uiaction\\\":\\\"1\\\","
      "\\\"errcode\\\":\\\"5\\\",\\\"context\\\":\\\"UP_Login\\\",\\\"description\\\":\\\"no\\\"}}"
      "\"";
  // "Expect ... 0" looks at what has been printed and does not wait. The failure follows the last
  // wrapper command and counts in both modes. The success came one wrapper command earlier, so the
  // last line holds in a script and is refused at the prompt. Echo is no wrapper command and does
  // not move that limit: the refusal still says "since LoginSdkSendToApp".
  const std::vector<std::string> lines = {
      success, failure, "Expect {\"event\":\"OnLoginFailed\"} 0", "Echo \"between\"",
      "Expect {\"event\":\"OnLoginSuccess\"} 0"};
  const std::string held = "{\"expect\":{\"event\":\"OnLoginSuccess\"},\"ok\":true}";
  const std::string refused =
      "{\"error\":\"Expect: nothing matched {\\\"event\\\":\\\"OnLoginSuccess\\\"} within 0 ms "
      "since LoginSdkSendToApp\"}";

  std::string script;
  for (const std::string& line : lines) script += line + "\n";
  const Outcome run = RunProgram({kHost, "--no-server"}, script);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("{\"expect\":{\"event\":\"OnLoginFailed\"},\"ok\":true}"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(held), std::string::npos) << run.out;

  Terminal t({kHost, "--no-server"});
  for (const std::string& line : lines) {
    ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
    t.Type(line + "\n");
    // The echoed line ends with a line break and the answer starts with a brace. The typed text
    // has braces too, but none right after a line break, so this matches the answer and not the
    // echo.
    ASSERT_TRUE(t.WaitFor("\r\n{")) << "its answer: " << t.Seen();
  }
  ASSERT_TRUE(t.WaitFor("zemlogin> ")) << t.Seen();
  EXPECT_NE(t.Seen().find("{\"expect\":{\"event\":\"OnLoginFailed\"},\"ok\":true}"),
            std::string::npos)
      << t.Seen();
  EXPECT_NE(t.Seen().find(refused), std::string::npos) << t.Seen();
  EXPECT_EQ(t.Seen().find(held), std::string::npos) << t.Seen();
  t.Type(kCtrlD);
  // The refused Expect printed an error, yet a session at a terminal still ends with 0.
  EXPECT_EQ(t.Exit(), 0);
}

}  // namespace

// zemlogin-host [--server HOST:PORT | --no-server] [--echo] [--steps [--color]] [--verbose]
// [SCRIPT] Reads commands from SCRIPT, or from standard input, one per line, and prints every event
// and result as one JSON line. At a terminal it greets and prompts, with line editing and a
// history, and keeps the prompt whole while lines come.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <langinfo.h>
#include <unistd.h>
#endif

#include "common/socket_io.h"
#include "host/console.h"
#include "host/error_stream_capture.h"
#include "host/host_app.h"
#include "host/module_paths.h"
#include "zemlogin/zemlogin.h"

namespace {

// Turns the command line into options, picks where output goes, and feeds input to a HostApp one
// line at a time until the input ends. The app's lines pass through one OutputLog to a single
// writer, which is the console at a prompt and standard output otherwise. Bad options and an
// unreadable script end the run with status 2 before any app exists; after that the status comes
// from HostApp::Finish. The locale is set before the app is created, and the capture of standard
// error outlives the app.
const char kUsage[] =
    "usage: zemlogin-host [--server HOST:PORT | --no-server] [--echo] [--steps [--color]] "
    "[--verbose] [SCRIPT]\n"
    "       zemlogin-host --version | -h | --help\n"
    "  Runs LoginWrapper commands from SCRIPT, or from standard input, one per line,\n"
    "  and prints every event and result as one JSON line. At a terminal it prompts.\n"
    "  --server HOST:PORT  use a login server that is already running\n"
    "  --no-server         no server: packets are only printed (requests time out)\n"
    "                      default: an embedded demo server on an ephemeral 127.0.0.1 port\n"
    "  --echo              print each command line before it runs\n"
    "  --steps             one readable line per step and check instead of JSON lines,\n"
    "                      ending with \"N of M checks passed\"\n"
    "  --color             with --steps: colours\n"
    "  --verbose           at the prompt: the bridge's debug lines ({\"debug\":...}, as the\n"
    "                      command debug on); with --steps: also every event, packet and\n"
    "                      SDK log line\n"
    "  --version           print the host's and the bridge's version\n"
    "  -h, --help          print this help\n"
    "  Type help at the prompt for the commands. At the prompt Ctrl-C cancels the line\n"
    "  and on an empty line ends the session, as Ctrl-D does.\n"
    "  Exit status: 2 for a bad command line; from a SCRIPT or a pipe 0 when no error\n"
    "  line was printed, 1 otherwise; at the prompt, where mistakes are answered on the\n"
    "  spot, 0 unless the host itself failed (its server or a connection), then 1.\n";

// Returns the exit status for a bad command line, so main can print the message and leave in one
// return statement.
int Bad(const std::string& what) {
  std::fprintf(stderr, "zemlogin-host: %s\n(zemlogin-host --help shows the options)\n",
               what.c_str());
  return 2;
}

// Prefers the bridge's own version text and builds one from the numbers only when that is null: 1,
// 4 and 2 give "1.4.2".
std::string BridgeVersion() {
  std::int32_t major = 0, minor = 0, patch = 0;
  const char* text = zemlogin_get_version(&major, &minor, &patch);
  return text ? text
              : std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// The bridge converts host strings through the locale's code set; UTF-8 keeps
// every character the console can show.
void UseUtf8Locale() {
#if defined(_WIN32)
  ::SetConsoleOutputCP(CP_UTF8);
#else
  // A program starts in the "C" locale, so the environment's choice has to be asked for. It is
  // kept only if its code set is UTF-8.
  if (std::setlocale(LC_ALL, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  // With LANG=C the call above succeeds but the code set is not UTF-8, so C.UTF-8 is tried next.
  // Where that locale does not exist, the environment's own is the last resort.
  if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "");
#endif
}

// Decides whether standard error may be captured: when it is redirected, as with 2>log, main
// leaves it alone and what is written there still reaches the file.
bool StandardErrorIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr));
#else
  return ::isatty(STDERR_FILENO);
#endif
}

// Prints straight to stdout rather than through the writer, so it must run before the first
// ReadLine, while no prompt is on the screen.
void Banner(const zemhost::HostApp& app) {
  const std::string bridge = zemhost::BridgePath();
  // An empty bridge path has no folder, so the SDK path is then empty too and both lines say that
  // the location is unknown.
  const std::string sdk = zemhost::SdkPathBeside(bridge);
  std::printf("zemlogin-host %s, bridge %s\n", ZEMLOGIN_TOOLS_VERSION, BridgeVersion().c_str());
  std::printf("  bridge: %s\n", bridge.empty() ? "(location unknown)" : bridge.c_str());
  std::printf("  SDK:    %s%s\n", sdk.empty() ? "(location unknown)" : sdk.c_str(),
              sdk.empty()                ? ""
              : zemhost::FileExists(sdk) ? " (loaded by InitWrapper)"
                                         : " (missing)");
  std::printf("  server: %s\n", app.ServerDescription().c_str());
  std::printf("Type help for the commands, help COMMAND for one; Ctrl-C cancels a line, %s ends.\n",
#if defined(_WIN32)
              "Ctrl-Z Enter"
#else
              "Ctrl-D"
#endif
  );
  std::printf("Start with: InitWrapper \"1.0.0\" \"demo-app\" \"demo-key\" false false\n");
  // stdout may be buffered; the flush puts the banner on the screen before the console starts to
  // prompt.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  zemhost::HostOptions options;
  const char* script = nullptr;
  zemhost::Presentation how;
  bool sawServer = false, sawNoServer = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("zemlogin-host %s (bridge %s)\n", ZEMLOGIN_TOOLS_VERSION,
                  BridgeVersion().c_str());
      return 0;
    } else if (arg == "--server") {
      if (i + 1 >= argc) return Bad("--server needs HOST:PORT");
      sawServer = true;
      options.server = zemhost::HostOptions::Server::Remote;
      if (!zemtools::SplitHostPort(argv[++i], options.host, options.port))
        return Bad(std::string("--server wants HOST:PORT with a port from 1 to 65535, got '") +
                   argv[i] + "'");
    } else if (arg == "--no-server") {
      sawNoServer = true;
      options.server = zemhost::HostOptions::Server::None;
    } else if (arg == "--echo") {
      options.echo = true;
    } else if (arg == "--steps") {
      how.steps = true;
    } else if (arg == "--verbose") {
      how.verbose = true;
    } else if (arg == "--color") {
      how.color = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Bad("unknown option '" + arg + "'");
    } else if (script) {
      return Bad(std::string("one SCRIPT only, got '") + script + "' and '" + arg + "'");
    } else {
      script = argv[i];
    }
  }
  if (sawServer && sawNoServer) return Bad("--server and --no-server cannot be used together");
  if (how.color && !how.steps) return Bad("--color goes with --steps");
  UseUtf8Locale();

  std::ifstream file;
  if (script) {
    file.open(script, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "zemlogin-host: cannot open %s: %s\n", script, std::strerror(errno));
      return 2;
    }
  }
  options.interactive = !script && zemhost::InteractiveConsole();

  // At the prompt the console takes every line, so that none breaks into the
  // line being typed; elsewhere standard output does.
  std::unique_ptr<zemhost::Console> console;
  zemhost::StreamWriter stream(stdout);
  if (options.interactive) {
    console = std::make_unique<zemhost::Console>("zemlogin> ");
    // The session's name in the prompt (ASCII only, as the prompt must be),
    // so that a person sees where the next command goes.
    options.sessionChanged = [&console](const std::string& session) {
      std::string shown;
      for (unsigned char c : session) shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
      console->SetPrompt(session == "main" ? "zemlogin> " : "zemlogin:" + shown + "> ");
    };
  }
  zemhost::LineWriter& writer = console ? static_cast<zemhost::LineWriter&>(*console) : stream;
  zemhost::OutputLog out(writer, how);
  out.SetDebugView(how.verbose);
  // The bridge's debug lines reach a POSIX terminal on standard error: at the
  // prompt they go to the debug view instead; anything else written there
  // still appears, above the prompt.
  zemhost::ErrorStreamCapture capture;
  if (options.interactive && StandardErrorIsTerminal() &&
      capture.Start([&](const std::string& line) {
        if (zemhost::IsDebugLine(line))
          out.Debug(line);
        else
          writer.WriteLine(line);
      }))
    options.debugLines = zemhost::HostOptions::DebugLines::Output;

  int status;
  {
    zemhost::HostApp app(options, out);
    if (!app.Start()) return app.Finish();
    std::string line;
    if (options.interactive) {
      Banner(app);
      while (console->ReadLine(line)) app.RunLine(line);
      std::printf("\n");
    } else {
      std::istream& in = script ? static_cast<std::istream&>(file) : std::cin;
      while (std::getline(in, line)) app.RunLine(line);
    }
    status = app.Finish();
  }
  capture.Stop();  // the last debug lines, while the output still takes them
  return status;
}

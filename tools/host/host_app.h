// The console host: runs command lines against one or more sessions and keeps
// score of errors and failed expectations.
//
// At a prompt (HostOptions::interactive) two rules differ from scripts, since a
// person reads each answer before typing on: Wait, Expect and Capture look only
// at lines kept since the last LoginWrapper command began (a script sends
// several requests before it checks their events, so there every line not
// matched before counts), and mistakes are answered on the spot without
// failing the session (see Finish).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/output_log.h"
#include "host/session.h"

namespace zemdemo {
class DemoServer;
}

namespace zemhost {

struct HostOptions {
  enum class Server { Embedded, Remote, None };
  Server server = Server::Embedded;
  std::string host;  // Remote only
  std::uint16_t port = 0;
  bool echo = false;         // print each command line before it runs
  bool interactive = false;  // a person at a prompt: help is plain text
  // Told the name of the session commands go to whenever it changes (the prompt shows it).
  std::function<void(const std::string&)> sessionChanged;
  // Where the bridge's debug lines go: into the output while the debug view is
  // on (captured at a prompt on POSIX), or past the host.
  enum class DebugLines { Output, StandardError, Debugger };
#if defined(_WIN32)
  DebugLines debugLines = DebugLines::Debugger;
#else
  DebugLines debugLines = DebugLines::StandardError;
#endif
};

class HostApp {
 public:
  HostApp(HostOptions options, OutputLog& out);
  ~HostApp();

  // Starts the embedded server if asked, and the session "main". False, after
  // printing why, when the embedded server cannot start.
  bool Start();
  // Runs one line; a malformed or failing command prints one error line.
  void RunLine(const std::string& line);
  // Ends every session and the embedded server. The exit status: for a
  // script, 0 when no error line was printed, 1 otherwise; at a prompt 1 only
  // when the host itself failed (the embedded server, a session's connection).
  int Finish();

  // "embedded demo server on 127.0.0.1:PORT", "127.0.0.1:7878", "none".
  std::string ServerDescription() const;

 private:
  // A session named `name`, created (and connected, unless `connect` is false
  // or there is no server) when it does not exist yet.
  Session* SessionNamed(const std::string& name, bool connect);
  void Run(const CommandLine& command);
  // help and debug, which take a bare word; false when `line` is neither.
  bool RunWordCommand(const std::string& line);
  bool RunHostCommand(const CommandLine& command, int form, std::string& error);
  void RunWrapperCommand(const CommandLine& command, int form);
  void AfterInit(Session& session, bool ok);
  void Help(const std::string& topic, std::string& error);
  void Debug(const std::string& setting, std::string& error);
  // Take for Wait, Expect and Capture, with the prompt's window; `error` says
  // why nothing came when nothing did.
  std::optional<Json::Value> Take(const Json::Value& pattern, std::chrono::milliseconds timeout,
                                  std::string& error);
  // An error line of the host's own, which fails a session at a prompt too.
  void HostFailure(const std::string& what);

  HostOptions options_;
  OutputLog& out_;
  std::unique_ptr<zemdemo::DemoServer> server_;
  std::map<std::string, std::unique_ptr<Session>> sessions_;
  Session* current_ = nullptr;
  std::map<std::string, std::string> variables_;
  std::size_t windowFrom_ = 0;  // at a prompt: the lines Take looks at start here
  std::string windowCommand_;   // the command that began the window
  int hostFailures_ = 0;
  bool summarised_ = false;
};

}  // namespace zemhost

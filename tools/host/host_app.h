// The console host: runs command lines against one or more sessions and keeps
// score of errors and failed expectations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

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
  bool echo = false;  // print each command line before it runs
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
  // Ends every session and the embedded server. 0 when no error line was
  // printed, 1 otherwise.
  int Finish();

 private:
  // A session named `name`, created (and connected, unless `connect` is false
  // or there is no server) when it does not exist yet.
  Session* SessionNamed(const std::string& name, bool connect);
  void Run(const CommandLine& command);
  bool RunHostCommand(const CommandLine& command, std::string& error);
  bool RunWrapperCommand(const CommandLine& command, std::string& error);
  void AfterInit(Session& session, bool ok);

  HostOptions options_;
  OutputLog& out_;
  std::unique_ptr<zemdemo::DemoServer> server_;
  std::map<std::string, std::unique_ptr<Session>> sessions_;
  Session* current_ = nullptr;
  std::map<std::string, std::string> variables_;
};

}  // namespace zemhost

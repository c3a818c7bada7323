// The console host: runs command lines against one or more sessions and keeps
// score of errors and failed expectations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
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
  bool interactive = false;  // a person at a terminal: help is plain text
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

  // "embedded demo server on 127.0.0.1:PORT", "127.0.0.1:7878", "none".
  std::string ServerDescription() const;

 private:
  // A session named `name`, created (and connected, unless `connect` is false
  // or there is no server) when it does not exist yet.
  Session* SessionNamed(const std::string& name, bool connect);
  void Run(const CommandLine& command);
  bool RunHostCommand(const CommandLine& command, int form, std::string& error);
  void RunWrapperCommand(const CommandLine& command, int form);
  void AfterInit(Session& session, bool ok);
  void Help(const Json::Value& args, std::string& error);

  HostOptions options_;
  OutputLog& out_;
  std::unique_ptr<zemdemo::DemoServer> server_;
  std::map<std::string, std::unique_ptr<Session>> sessions_;
  Session* current_ = nullptr;
  std::map<std::string, std::string> variables_;
  bool summarised_ = false;
};

}  // namespace zemhost

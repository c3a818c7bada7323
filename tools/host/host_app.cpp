// The host's dispatch of a command line, and its own commands (Wait, Expect,
// Capture, Sleep, Session, Echo, help); the LoginWrapper operations are in
// wrapper_commands.cpp.
#include "host/host_app.h"

#include <thread>

#include "common/json_line.h"
#include "common/utf16.h"
#include "demo_server/demo_server.h"
#include "host/arguments.h"
#include "host/capture_pattern.h"
#include "host/command_table.h"
#include "host/host_text.h"
#include "host/wrapper_commands.h"

namespace zemhost {
namespace {

using ZemLogin::HostString;
constexpr std::chrono::milliseconds kDefaultWait{5000};

}  // namespace

HostApp::HostApp(HostOptions options, OutputLog& out) : options_(std::move(options)), out_(out) {}

HostApp::~HostApp() { Finish(); }

bool HostApp::Start() {
  if (options_.server == HostOptions::Server::Embedded) {
    server_ = std::make_unique<zemdemo::DemoServer>();
    std::string error;
    if (!server_->Start(0, error)) {
      out_.Error("embedded server: " + error);
      return false;
    }
    options_.host = "127.0.0.1";
    options_.port = server_->Port();
    out_.Print(zemtools::JsonLine().Add(
        "info", "demo server listening on 127.0.0.1:" + std::to_string(options_.port)));
  }
  current_ = SessionNamed("main", /*connect=*/true);
  return true;
}

int HostApp::Finish() {
  // Sessions first: their connections must close before the server stops.
  sessions_.clear();
  current_ = nullptr;
  if (server_) server_->Stop();
  server_.reset();
  if (!summarised_) out_.Summary();
  summarised_ = true;
  return out_.ErrorCount() == 0 ? 0 : 1;
}

std::string HostApp::ServerDescription() const {
  switch (options_.server) {
    case HostOptions::Server::Embedded:
      return "embedded demo server on 127.0.0.1:" + std::to_string(options_.port);
    case HostOptions::Server::Remote:
      return options_.host + ":" + std::to_string(options_.port);
    case HostOptions::Server::None:
      break;
  }
  return "none (packets are only printed; requests time out after 3 s)";
}

Session* HostApp::SessionNamed(const std::string& name, bool connect) {
  auto& slot = sessions_[name];
  if (slot) return slot.get();
  slot = std::make_unique<Session>(name, out_);
  if (connect && options_.server != HostOptions::Server::None) {
    std::string error;
    if (slot->Connect(options_.host, options_.port, error))
      out_.Print(slot->Line("info", "connected to " + slot->ServerAddress()));
    else
      out_.Error("session " + name + ": " + error);
  }
  return slot.get();
}

void HostApp::RunLine(const std::string& line) {
  CommandLine command;
  std::string error;
  // help takes a bare command name, as a person types it.
  const auto first = line.find_first_not_of(" \t");
  if (first != std::string::npos && line.compare(first, 4, "help") == 0 &&
      (line.size() == first + 4 || line[first + 4] == ' ' || line[first + 4] == '\t')) {
    std::string topic = line.substr(first + 4);
    topic.erase(0, topic.find_first_not_of(" \t\r"));
    topic.erase(topic.find_last_not_of(" \t\r") + 1);
    if (topic.size() >= 2 && topic.front() == '"' && topic.back() == '"')
      topic = topic.substr(1, topic.size() - 2);
    Json::Value args(Json::arrayValue);
    if (!topic.empty()) args.append(topic);
    Help(args, error);
    if (!error.empty()) out_.Error("help: " + error);
    return;
  }
  switch (ParseCommandLine(line, variables_, command, error)) {
    case LineKind::Skip:
      return;
    case LineKind::Error:
      out_.Error(error);
      return;
    case LineKind::Command:
      break;
  }
  if (options_.echo) out_.Print(zemtools::JsonLine().Add("command", line));
  Run(command);
}

void HostApp::Run(const CommandLine& command) {
  const CommandInfo* info = FindCommand(command.name);
  if (!info) {
    out_.Error(zemtools::Excerpt(command.name) + ": unknown command; help lists them");
    return;
  }
  std::string error;
  const int form = MatchForm(command.name, command.args, info->forms, error);
  if (form < 0) {
    // A count error already starts with the command and its argument names.
    out_.Error(error.rfind(command.name + " ", 0) == 0 || error.rfind(command.name + ":", 0) == 0
                   ? error
                   : command.name + ": " + error);
    return;
  }
  if (info->kind == CommandKind::Host) {
    RunHostCommand(command, form, error);
    if (!error.empty()) out_.Error(command.name + ": " + error);
    return;
  }
  RunWrapperCommand(command, form);
}

void HostApp::AfterInit(Session& session, bool ok) {
  session.SetBound(ok);
  if (!ok) {
    // The bridge answers only false; say why, as the host developer would ask.
    const ZemLogin::InitResult why = session.Wrapper().LastInitResult();
    out_.Print(zemtools::JsonLine()
                   .Add("error", "InitWrapper: " + Utf8(HostString(why.summary)).value_or(""))
                   .Add("step", static_cast<std::int32_t>(why.step))
                   .Add("path", Utf8(HostString(why.path)).value_or(""))
                   .Add("code", static_cast<std::int64_t>(why.errorCode)));
  }
  // The host owns the network; the SDK learns of the connection from us.
  if (ok && session.Connected())
    session.Wrapper().SetCurrentNetStatus(true, 1, zemtools::Utf8ToUtf16(session.ServerAddress()),
                                          false);
}

void HostApp::RunWrapperCommand(const CommandLine& command, int form) {
  const CommandInfo* info = FindCommand(command.name);
  if (info->kind == CommandKind::Request && !current_->Bound()) {
    // The wrapper ignores requests until it is initialised, without a word;
    // a person at the console deserves one.
    out_.Print(current_->Line("info", command.name +
                                          ": nothing sent, the wrapper is not initialised "
                                          "(InitWrapper first)"));
  }
  const auto line = WrapperRunners().at(command.name)(*current_, command.args, form);
  if (line) out_.Record(*line);
  if (command.name == "InitWrapper" || command.name == "InitWrapperEx")
    AfterInit(*current_, line->Value()["value"].asBool());
  else if (command.name == "Dispose")
    current_->SetBound(false);
}

void HostApp::Help(const Json::Value& args, std::string& error) {
  std::vector<std::string> lines;
  if (args.empty()) {
    lines = HelpLines();
  } else {
    const CommandInfo* info = FindCommand(args[0].asString());
    if (!info) {
      error = zemtools::Excerpt(args[0].asString()) + " is not a command; help lists them";
      return;
    }
    lines = HelpLines(*info);
  }
  for (const std::string& line : lines) {
    if (options_.interactive)
      out_.Text(line);
    else
      out_.Print(zemtools::JsonLine().Add("help", line));
  }
}

bool HostApp::RunHostCommand(const CommandLine& command, int form, std::string& error) {
  const std::string& name = command.name;
  const Json::Value& a = command.args;
  if (name == "help") {
    Help(a, error);
  } else if (name == "Echo") {
    out_.Print(zemtools::JsonLine().Add("step", a[0].asString()));
  } else if (name == "Sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(a[0].asUInt64()));
  } else if (name == "Session") {
    const std::string sessionName = a[0].asString();
    if (sessionName.empty()) {
      error = "a session needs a name";
      return true;
    }
    current_ = SessionNamed(sessionName, form == 0 || a[1].asBool());
  } else if (name == "Wait") {
    Json::Value pattern(Json::objectValue);
    pattern["event"] = a[0].asString();
    const auto timeout = form == 1 ? std::chrono::milliseconds(a[1].asUInt64()) : kDefaultWait;
    const bool found = out_.Take(pattern, timeout).has_value();
    out_.Print(zemtools::JsonLine().Add("wait", a[0].asString()).Add("found", found));
  } else if (name == "Expect") {
    const auto timeout = form == 1 ? std::chrono::milliseconds(a[1].asUInt64()) : kDefaultWait;
    if (out_.Take(a[0], timeout))
      out_.Print(zemtools::JsonLine().AddValue("expect", a[0]).Add("ok", true));
    else
      error = "nothing matched " + zemtools::Excerpt(zemtools::CompactJson(a[0]), 200) +
              " within " + std::to_string(timeout.count()) + " ms";
  } else if (name == "Capture") {
    CapturePattern expression;
    std::string why;
    if (!expression.Compile(a[3].asString(), why)) {
      error = "argument 4 (regex) is not a regular expression: " + why;
      return true;
    }
    const auto timeout = form == 1 ? std::chrono::milliseconds(a[4].asUInt64()) : kDefaultWait;
    const auto matched = out_.Take(a[1], timeout);
    if (!matched) {
      error = "nothing matched " + zemtools::Excerpt(zemtools::CompactJson(a[1]), 200) +
              " within " + std::to_string(timeout.count()) + " ms";
      return true;
    }
    const Json::Value& field = (*matched)[a[2].asString()];
    const std::string text = field.isString() ? field.asString()
                             : field.isNull() ? std::string()
                                              : zemtools::CompactJson(field);
    const auto value = expression.Find(text);
    if (!value) {
      error = "member \"" + zemtools::Excerpt(a[2].asString()) +
              "\" of the matched line does not match the expression";
      return true;
    }
    variables_[a[0].asString()] = *value;
    out_.Print(zemtools::JsonLine().Add("captured", a[0].asString()).Add("value", *value));
  } else {
    return false;
  }
  return true;
}

}  // namespace zemhost

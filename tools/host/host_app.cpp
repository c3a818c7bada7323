// The host's dispatch of a command line, and its own commands (Wait, Expect,
// Capture, Sleep, Session, Echo, debug, help); the LoginWrapper operations are
// in wrapper_commands.cpp.
#include "host/host_app.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "common/json_line.h"
#include "common/utf16.h"
#include "demo_server/demo_server.h"
#include "host/arguments.h"
#include "host/capture_pattern.h"
#include "host/command_lookup.h"
#include "host/command_table.h"
#include "host/host_text.h"
#include "host/interrupt.h"
#include "host/wrapper_commands.h"

namespace zemhost {
namespace {

using ZemLogin::HostString;
// Used by Wait, Expect and Capture when the form typed has no timeout argument.
constexpr std::chrono::milliseconds kDefaultWait{5000};
constexpr std::chrono::milliseconds kSleepSlice{50};  // Sleep looks at Ctrl-C this often

// A carriage return counts as blank because main splits lines at the line feed only: in a script
// with CRLF endings, "debug on\r" still yields the word "on".
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Text that is all blanks, or empty, leaves begin equal to end and gives an empty string.
std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The wrapper commands that do nothing on an unbound wrapper, and what the
// notice says did not happen. LoginSdkSendToApp is the bridge's own: it needs
// no SDK.
const char* NothingDone(const CommandInfo& command) {
  // A null result means no notice; RunWrapperCommand prints one only for a non-null text on an
  // unbound session.
  switch (command.kind) {
    case CommandKind::Request:
      return "nothing sent";
    case CommandKind::Query:
      return "nothing asked";
    case CommandKind::Relay:
      // Compared as std::string so that the characters count, not the address of the literal.
      return std::string(command.name) == "ServerSendToLoginSdk" ? "nothing handed over" : nullptr;
    case CommandKind::Lifecycle:
    case CommandKind::Host:
      break;
  }
  return nullptr;
}

}  // namespace

// Keeps only a reference to the log, so `out` must outlive the app. Nothing starts or connects
// until Start.
HostApp::HostApp(HostOptions options, OutputLog& out) : options_(std::move(options)), out_(out) {}

// Finish may have run already, as it has in main; the second run finds no sessions and no server,
// and summarised_ stops a second summary.
HostApp::~HostApp() { Finish(); }

bool HostApp::Start() {
  if (options_.server == HostOptions::Server::Embedded) {
    server_ = std::make_unique<zemdemo::DemoServer>();
    std::string error;
    if (!server_->Start(0, error)) {
      HostFailure("embedded server: " + error);
      return false;
    }
    // The server was started on port 0 and picks its own port. Writing the real address into the
    // options lets SessionNamed connect to an embedded and a remote server in the same way.
    options_.host = "127.0.0.1";
    options_.port = server_->Port();
    out_.Print(zemtools::JsonLine().Add(
        "info", "demo server listening on 127.0.0.1:" + std::to_string(options_.port)));
  }
  // A failed connection does not fail Start: SessionNamed counts it as a host failure and still
  // returns the session, so the commands that follow have one to run on.
  current_ = SessionNamed("main", /*connect=*/true);
  return true;
}

int HostApp::Finish() {
  // Sessions first: their connections must close before the server stops.
  sessions_.clear();
  // It pointed into sessions_, which is now empty. A wrapper command dereferences it, so none may
  // run after this.
  current_ = nullptr;
  if (server_) server_->Stop();
  server_.reset();
  if (!summarised_) out_.Summary();
  summarised_ = true;
  // A mistyped command at a prompt raises only the log's error count, so the status stays 0; the
  // same line in a script gives 1.
  return (options_.interactive ? hostFailures_ : out_.ErrorCount()) == 0 ? 0 : 1;
}

void HostApp::HostFailure(const std::string& what) {
  ++hostFailures_;
  out_.Error(what);
}

// For an embedded server the port is right only once Start has stored it.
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
  // operator[] adds an empty slot for a new name, filled below. The map owns the sessions through
  // unique_ptr, so the pointer returned stays good while other sessions are added, until Finish
  // clears the map.
  auto& slot = sessions_[name];
  // For a session that exists, `connect` is not looked at: a connection that failed earlier is not
  // tried again here.
  if (slot) return slot.get();
  slot = std::make_unique<Session>(name, out_);
  if (connect && options_.server != HostOptions::Server::None) {
    std::string error;
    if (slot->Connect(options_.host, options_.port, error))
      out_.Print(slot->Line("info", "connected to " + slot->ServerAddress()));
    else
      HostFailure("session " + name + ": " + error);
  }
  return slot.get();
}

// Runs ahead of ParseCommandLine, because the word after help or debug may stand without quotes.
// On false nothing has been printed, and RunLine goes on to parse the same line.
bool HostApp::RunWordCommand(const std::string& line) {
  std::size_t begin = 0;
  while (begin < line.size() && IsBlank(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const CommandInfo* info = FindCommand(line.substr(begin, end - begin));
  if (!info || !info->takesWord) return false;
  std::string word = Trimmed(line.substr(end));
  // The size test keeps a lone quote from counting as both the opening and the closing one. `debug
  // "on"` and `debug on` give the same word.
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
    word = word.substr(1, word.size() - 2);
  if (options_.echo) out_.Print(zemtools::JsonLine().Add("command", line));
  std::string error;
  if (std::string(info->name) == "help")
    Help(word, error);
  else
    Debug(word, error);
  if (!error.empty()) out_.Error(std::string(info->name) + ": " + error);
  return true;
}

void HostApp::RunLine(const std::string& line) {
  if (RunWordCommand(line)) return;
  CommandLine command;
  std::string error;
  // Only a line that parses is echoed: skipped lines leave no trace, and malformed ones give just
  // their error line.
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

void HostApp::Run(const CommandLine& typed) {
  const CommandInfo* info = FindCommand(typed.name);
  if (!info) {
    out_.Error(zemtools::Excerpt(typed.name) + ": unknown command; " +
               UnknownCommandHint(typed.name));
    return;
  }
  // From here on the command goes by its own name, whatever the case typed.
  CommandLine command{info->name, typed.args};
  std::string error;
  // The result is the index of the matching form, which the runners use to tell which optional
  // arguments were given; a negative one means that no form fits.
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

// Keeps the session's bound flag in step with the wrapper; RunWrapperCommand reads that flag to
// decide on its "not initialised" notice.
void HostApp::AfterInit(Session& session, bool ok) {
  session.SetBound(ok);
  if (!ok) {
    // The bridge answers only false; say why, as the host developer would ask.
    const ZemLogin::InitResult why = session.Wrapper().LastInitResult();
    out_.Error(zemtools::JsonLine()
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
  if (options_.interactive) {
    // Marked before the command runs, so that events arriving during the call already fall inside
    // the window. In a script the mark stays 0 and Take looks from the beginning.
    windowFrom_ = out_.Mark();
    windowCommand_ = command.name;
  }
  // The wrapper ignores these until it is initialised, without a word; a
  // person at the console deserves one.
  if (const char* nothing = NothingDone(*info); nothing && !current_->Bound())
    out_.Print(current_->Line("info", command.name + ": " + nothing +
                                          ", the wrapper is not initialised (InitWrapper first)"));
  // Each command in the table that is not a host command needs a runner under its exact name; `at`
  // has no fallback for a missing one.
  const auto line = WrapperRunners().at(command.name)(*current_, command.args, form);
  if (line) out_.Record(*line);
  // Reads the line's value without testing that there is a line, so the runners of both
  // InitWrapper commands must return one.
  if (command.name == "InitWrapper" || command.name == "InitWrapperEx")
    AfterInit(*current_, line->Value()["value"].asBool());
  else if (command.name == "Dispose")
    current_->SetBound(false);
}

void HostApp::Help(const std::string& topic, std::string& error) {
  std::vector<std::string> lines;
  if (topic.empty()) {
    lines = HelpLines();
  } else if (const CommandInfo* info = FindCommand(topic)) {
    lines = HelpLines(*info);
  } else {
    // An exact name was tried first, so a command whose name also begins others still gets its own
    // help. A start shared by several lists them; one that fits a single command shows that
    // command's full help.
    const std::vector<const CommandInfo*> started = CommandsStartingWith(topic);
    if (started.empty()) {
      error = zemtools::Excerpt(zemtools::SafeUtf8(topic)) +
              " is not a command nor the start of one; " + UnknownCommandHint(topic);
      return;
    }
    lines = started.size() == 1 ? HelpLines(*started[0]) : HelpLines(started);
  }
  for (const std::string& line : lines) {
    if (options_.interactive)
      out_.Text(line);
    else
      out_.Print(zemtools::JsonLine().Add("help", line));
  }
}

void HostApp::Debug(const std::string& setting, std::string& error) {
  std::string folded;
  // The cast matters: tolower is undefined for negative values, which a plain char can hold for
  // bytes outside ASCII.
  for (char c : setting) folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (folded == "on" || folded == "off") {
    out_.SetDebugView(folded == "on");
  } else if (!folded.empty()) {
    error = "on or off, got " + zemtools::Excerpt(zemtools::SafeUtf8(setting));
    return;
  }
  // Read back after any change, so a bare `debug` reports the state without touching it.
  const bool on = out_.DebugView();
  std::string text = std::string("debug ") + (on ? "on" : "off") + ": ";
  switch (options_.debugLines) {
    case HostOptions::DebugLines::Output:
      text += on ? "the bridge's debug lines are shown as {\"debug\":...} lines"
                 : "the bridge's debug lines are not shown";
      break;
    case HostOptions::DebugLines::StandardError:
      text +=
          "here the bridge's debug lines go to standard error (they are taken at a prompt only)";
      break;
    case HostOptions::DebugLines::Debugger:
      text += "on Windows the bridge's debug lines go to the debugger (OutputDebugString)";
      break;
  }
  out_.Print(zemtools::JsonLine().Add("info", text));
}

std::optional<Json::Value> HostApp::Take(const Json::Value& pattern,
                                         std::chrono::milliseconds timeout, std::string& error) {
  // windowFrom_ limits the search to the current window at a prompt.
  auto found = out_.Take(pattern, timeout, windowFrom_);
  if (found) return found;
  const std::string what = zemtools::Excerpt(zemtools::CompactJson(pattern), 200);
  // Nothing came, either by timeout or by Ctrl-C; the flag tells which. It is only read here, not
  // lowered.
  if (InterruptRaised())
    error = "cut short by Ctrl-C before anything matched " + what;
  else
    error = "nothing matched " + what + " within " + std::to_string(timeout.count()) + " ms" +
            (windowCommand_.empty() ? "" : " since " + windowCommand_);
  return std::nullopt;
}

// False means only that the name is not handled here. A command that fails returns true with
// `error` set, and Run prints that. MatchForm has already checked the arguments against the chosen
// form.
bool HostApp::RunHostCommand(const CommandLine& command, int form, std::string& error) {
  const std::string& name = command.name;
  const Json::Value& a = command.args;
  if (name == "Echo") {
    out_.Print(zemtools::JsonLine().Add("step", a[0].asString()));
  } else if (name == "Sleep") {
    // A steady clock keeps the length right when the system time is changed.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(a[0].asUInt64());
    // Sleeps in slices, the last one cut to what is left: 120 ms becomes about 50, 50 and 20. If
    // the deadline passes between the two clock readings the rest is negative, and sleep_for
    // returns at once.
    while (std::chrono::steady_clock::now() < until && !InterruptRaised())
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          kSleepSlice, until - std::chrono::steady_clock::now()));
    if (InterruptRaised())
      out_.Print(zemtools::JsonLine().Add("info", "Sleep: cut short by Ctrl-C"));
  } else if (name == "Session") {
    const std::string sessionName = a[0].asString();
    if (sessionName.empty()) {
      error = "a session needs a name";
      return true;
    }
    // Form 0 has no second argument and connects; the short circuit keeps a[1] from being read
    // then.
    current_ = SessionNamed(sessionName, form == 0 || a[1].asBool());
    out_.Print(zemtools::JsonLine().Add("info", "commands go to session " + sessionName));
    if (options_.sessionChanged) options_.sessionChanged(sessionName);
  } else if (name == "Wait") {
    Json::Value pattern(Json::objectValue);
    pattern["event"] = a[0].asString();
    const auto timeout = form == 1 ? std::chrono::milliseconds(a[1].asUInt64()) : kDefaultWait;
    // The reason is dropped on purpose of the result line: a Wait that finds nothing prints
    // "found" false and is no error, unlike Expect, which passes `error` on.
    std::string why;
    const bool found = Take(pattern, timeout, why).has_value();
    out_.Print(zemtools::JsonLine().Add("wait", a[0].asString()).Add("found", found));
  } else if (name == "Expect") {
    const auto timeout = form == 1 ? std::chrono::milliseconds(a[1].asUInt64()) : kDefaultWait;
    if (Take(a[0], timeout, error))
      out_.Print(zemtools::JsonLine().AddValue("expect", a[0]).Add("ok", true));
  } else if (name == "Capture") {
    CapturePattern expression;
    std::string why;
    // Compiled before the wait, so that a bad expression is reported at once and not after the
    // timeout.
    if (!expression.Compile(a[3].asString(), why)) {
      error = "argument 4 (regex) is not a regular expression: " + why;
      return true;
    }
    const auto timeout = form == 1 ? std::chrono::milliseconds(a[4].asUInt64()) : kDefaultWait;
    const auto matched = Take(a[1], timeout, error);
    if (!matched) return true;
    // `matched` is const, so a missing member reads as null and adds nothing. Null becomes empty
    // text, a string is taken without its quotes, and other values as compact JSON, so the number
    // 7 is searched as "7".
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
    // Replaces an earlier value of the same name. RunLine hands the variables to ParseCommandLine,
    // so the lines after this one can use it.
    variables_[a[0].asString()] = *value;
    out_.Print(zemtools::JsonLine().Add("captured", a[0].asString()).Add("value", *value));
  } else {
    return false;
  }
  return true;
}

}  // namespace zemhost

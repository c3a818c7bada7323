// The host's command table: one entry per LoginWrapper operation, plus the
// host's own commands (Wait, Expect, Capture, Sleep, Session, Echo).
#include "host/host_app.h"

#include <functional>
#include <mutex>
#include <regex>
#include <thread>

#include "common/utf16.h"
#include "demo_server/demo_server.h"
#include "host/arguments.h"

namespace zemhost {
namespace {

using ZemLogin::HostString;
constexpr std::chrono::milliseconds kDefaultWait{5000};

std::optional<std::string> Utf8(const HostString& text) {
  if (!text) return std::nullopt;
  return zemtools::Utf16ToUtf8(*text);
}

struct WrapperCommand {
  std::vector<Form> forms;
  // Runs the operation; returns the result line to keep, if the operation has one.
  std::function<std::optional<zemtools::JsonLine>(Session&, const Json::Value&, int form)> run;
};

using A = Arg;

zemtools::JsonLine Result(Session& s, const char* name, const HostString& value) {
  return s.Line("result", name).Add("value", Utf8(value));
}

const std::map<std::string, WrapperCommand>& WrapperCommands() {
  using R = std::optional<zemtools::JsonLine>;
  static const std::map<std::string, WrapperCommand> table = {
      {"InitWrapper",
       {{{A::HostText, A::HostText, A::HostText, A::Bool, A::Bool}},
        [](Session& s, const Json::Value& a, int) -> R {
          bool ok;
          {
            std::unique_lock<std::shared_mutex> guard(s.Lifecycle());
            ok = s.Wrapper().InitWrapper(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]),
                                         a[3].asBool(), a[4].asBool());
          }
          return s.Line("result", "InitWrapper").Add("value", ok);
        }}},
      {"InitWrapperEx",
       {{{A::HostText, A::HostText, A::HostText, A::Bool, A::Bool, A::Bool}},
        [](Session& s, const Json::Value& a, int) -> R {
          bool ok;
          {
            std::unique_lock<std::shared_mutex> guard(s.Lifecycle());
            ok = s.Wrapper().InitWrapperEx(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]),
                                           a[3].asBool(), a[4].asBool(), a[5].asBool());
          }
          return s.Line("result", "InitWrapperEx").Add("value", ok);
        }}},
      {"Dispose",
       {{{}},
        [](Session& s, const Json::Value&, int) -> R {
          std::unique_lock<std::shared_mutex> guard(s.Lifecycle());
          s.Wrapper().Dispose();
          return std::nullopt;
        }}},
      {"SendLoginRequest",
       {{{A::HostText, A::HostText}, {A::HostText, A::HostText, A::HostText, A::HostText}},
        [](Session& s, const Json::Value& a, int form) -> R {
          if (form == 0)
            s.Wrapper().SendLoginRequest(HostTextArg(a[0]), HostTextArg(a[1]));
          else
            s.Wrapper().SendLoginRequest(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]),
                                         HostTextArg(a[3]));
          return std::nullopt;
        }}},
      {"SendMobileSMS",
       {{{A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().SendMobileSMS(HostTextArg(a[0]));
          return std::nullopt;
        }}},
      {"SendMobileLoginReq",
       {{{A::HostText, A::HostText, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().SendMobileLoginReq(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]));
          return std::nullopt;
        }}},
      {"SendThirdLoginRequest",
       {{{A::Int32, A::HostText, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().SendThirdLoginRequest(Int32Arg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]));
          return std::nullopt;
        }}},
      {"SendCreditLoginReq",
       {{{A::UInt64, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().SendCreditLoginReq(UInt64Arg(a[0]), HostTextArg(a[1]));
          return std::nullopt;
        }}},
      {"SendVQTicketLoginRequest",
       {{{A::UInt64, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().SendVQTicketLoginRequest(UInt64Arg(a[0]), HostTextArg(a[1]));
          return std::nullopt;
        }}},
      {"LoginByOnceToken",
       {{{A::UInt64, A::HostText, A::HostText, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().LoginByOnceToken(UInt64Arg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]),
                                       HostTextArg(a[3]));
          return std::nullopt;
        }}},
      {"LoginH5Data",
       {{{A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().LoginH5Data(HostTextArg(a[0]));
          return std::nullopt;
        }}},
      {"SendAnonymousRequest",
       {{{}},
        [](Session& s, const Json::Value&, int) -> R {
          s.Wrapper().SendAnonymousRequest();
          return std::nullopt;
        }}},
      {"RegisterSendSMS",
       {{{A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().RegisterSendSMS(HostTextArg(a[0]));
          return std::nullopt;
        }}},
      {"Register",
       {{{A::HostText, A::HostText, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().Register(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]));
          return std::nullopt;
        }}},
      {"KickOff",
       {{{A::UInt64, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().KickOff(UInt64Arg(a[0]), HostTextArg(a[1]));
          return std::nullopt;
        }}},
      {"Logout",
       {{{}},
        [](Session& s, const Json::Value&, int) -> R {
          s.Wrapper().Logout();
          return std::nullopt;
        }}},
      {"SetCurrentNetStatus",
       {{{A::Bool, A::Int32, A::HostText, A::Bool}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().SetCurrentNetStatus(a[0].asBool(), Int32Arg(a[1]), HostTextArg(a[2]), a[3].asBool());
          return std::nullopt;
        }}},
      {"SetUseAPPNetRequest",
       {{{A::Bool}},
        [](Session& s, const Json::Value& a, int) -> R {
          s.Wrapper().SetUseAPPNetRequest(a[0].asBool());
          return std::nullopt;
        }}},
      {"ServerSendToLoginSdk",
       {{{A::UInt64, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          std::shared_lock<std::shared_mutex> guard(s.Lifecycle());
          s.Wrapper().ServerSendToLoginSdk(UInt64Arg(a[0]), HostTextArg(a[1]));
          return std::nullopt;
        }}},
      {"LoginSdkSendToApp",
       {{{A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          // The text goes in as the SDK would hand it over: narrow bytes, here
          // the UTF-8 of the argument (the ANSI code page of a UTF-8 locale).
          if (a[0].isNull()) {
            s.Wrapper().LoginSdkSendToApp(nullptr, 0);
          } else {
            const std::string text = a[0].asString();
            s.Wrapper().LoginSdkSendToApp(text.c_str(), static_cast<std::uint32_t>(text.size()));
          }
          return std::nullopt;
        }}},
      {"GetOTP",
       {{{}},
        [](Session& s, const Json::Value&, int) -> R {
          const auto otp = s.Wrapper().GetOTP();
          zemtools::JsonLine line = s.Line("result", "GetOTP");
          if (!otp) return line.AddNull("value");
          Json::Value pair(Json::objectValue);
          pair["TokenType"] = otp->TokenType;
          pair["sToken"] = otp->sToken ? Json::Value(zemtools::Utf16ToUtf8(*otp->sToken)) : Json::Value();
          return line.AddValue("value", pair);
        }}},
      {"GetWebToken",
       {{{}}, [](Session& s, const Json::Value&, int) -> R { return Result(s, "GetWebToken", s.Wrapper().GetWebToken()); }}},
      {"GetBindMobileWebUrl",
       {{{}},
        [](Session& s, const Json::Value&, int) -> R {
          return Result(s, "GetBindMobileWebUrl", s.Wrapper().GetBindMobileWebUrl());
        }}},
      {"GetQUrlData",
       {{{}}, [](Session& s, const Json::Value&, int) -> R { return Result(s, "GetQUrlData", s.Wrapper().GetQUrlData()); }}},
      {"GetAppCommonData",
       {{{A::UInt64}},
        [](Session& s, const Json::Value& a, int) -> R {
          return Result(s, "GetAppCommonData", s.Wrapper().GetAppCommonData(UInt64Arg(a[0])));
        }}},
      {"GetH5InfoEx",
       {{{A::UInt64}},
        [](Session& s, const Json::Value& a, int) -> R {
          return Result(s, "GetH5InfoEx", s.Wrapper().GetH5InfoEx(UInt64Arg(a[0])));
        }}},
      {"GetWebTokenUrl",
       {{{A::HostText, A::HostText, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          return Result(s, "GetWebTokenUrl",
                        s.Wrapper().GetWebTokenUrl(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2])));
        }}},
      {"GetOnceLoginToken",
       {{{}},
        [](Session& s, const Json::Value&, int) -> R {
          return Result(s, "GetOnceLoginToken", s.Wrapper().GetOnceLoginToken());
        }}},
      {"GetUnionId",
       {{{A::UInt64, A::HostText}},
        [](Session& s, const Json::Value& a, int) -> R {
          return Result(s, "GetUnionId", s.Wrapper().GetUnionId(UInt64Arg(a[0]), HostTextArg(a[1])));
        }}},
  };
  return table;
}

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
    out_.Print(zemtools::JsonLine().Add("info", "demo server listening on 127.0.0.1:" +
                                                    std::to_string(options_.port)));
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
  return out_.ErrorCount() == 0 ? 0 : 1;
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
  switch (ParseCommandLine(line, variables_, command, error)) {
    case LineKind::Skip: return;
    case LineKind::Error: out_.Error(error); return;
    case LineKind::Command: break;
  }
  if (options_.echo) out_.Print(zemtools::JsonLine().Add("command", line));
  Run(command);
}

void HostApp::Run(const CommandLine& command) {
  std::string error;
  if (RunHostCommand(command, error) || RunWrapperCommand(command, error)) {
    if (!error.empty()) out_.Error(command.name + ": " + error);
    return;
  }
  out_.Error(command.name + ": unknown command");
}

void HostApp::AfterInit(Session& session, bool ok) {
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
    session.Wrapper().SetCurrentNetStatus(true, 1, zemtools::Utf8ToUtf16(session.ServerAddress()), false);
}

bool HostApp::RunWrapperCommand(const CommandLine& command, std::string& error) {
  const auto& table = WrapperCommands();
  const auto found = table.find(command.name);
  if (found == table.end()) return false;
  const int form = MatchForm(command.args, found->second.forms, error);
  if (form < 0) return true;
  const auto line = found->second.run(*current_, command.args, form);
  if (line) out_.Record(*line);
  if (command.name == "InitWrapper" || command.name == "InitWrapperEx")
    AfterInit(*current_, line->Value()["value"].asBool());
  return true;
}

bool HostApp::RunHostCommand(const CommandLine& command, std::string& error) {
  const std::string& name = command.name;
  const Json::Value& a = command.args;
  if (name == "Echo") {
    if (MatchForm(a, {{A::Text}}, error) >= 0) out_.Print(zemtools::JsonLine().Add("step", a[0].asString()));
    return true;
  }
  if (name == "Sleep") {
    if (MatchForm(a, {{A::Millis}}, error) >= 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(a[0].asUInt64()));
    return true;
  }
  if (name == "Session") {
    const int form = MatchForm(a, {{A::Text}, {A::Text, A::Bool}}, error);
    if (form < 0) return true;
    const std::string sessionName = a[0].asString();
    if (sessionName.empty()) {
      error = "a session needs a name";
      return true;
    }
    current_ = SessionNamed(sessionName, form == 0 || a[1].asBool());
    return true;
  }
  if (name == "Wait") {
    const int form = MatchForm(a, {{A::Text}, {A::Text, A::Millis}}, error);
    if (form < 0) return true;
    Json::Value pattern(Json::objectValue);
    pattern["event"] = a[0].asString();
    const auto timeout = form == 1 ? std::chrono::milliseconds(a[1].asUInt64()) : kDefaultWait;
    const bool found = out_.Take(pattern, timeout).has_value();
    out_.Print(zemtools::JsonLine().Add("wait", a[0].asString()).Add("found", found));
    return true;
  }
  if (name == "Expect") {
    const int form = MatchForm(a, {{A::Object}, {A::Object, A::Millis}}, error);
    if (form < 0) return true;
    const auto timeout = form == 1 ? std::chrono::milliseconds(a[1].asUInt64()) : kDefaultWait;
    if (out_.Take(a[0], timeout))
      out_.Print(zemtools::JsonLine().AddValue("expect", a[0]).Add("ok", true));
    else
      error = "nothing matched " + zemtools::CompactJson(a[0]) + " within " +
              std::to_string(timeout.count()) + " ms";
    return true;
  }
  if (name == "Capture") {
    const int form = MatchForm(a, {{A::Text, A::Object, A::Text, A::Text},
                                   {A::Text, A::Object, A::Text, A::Text, A::Millis}}, error);
    if (form < 0) return true;
    std::regex expression;
    try {
      expression = std::regex(a[3].asString(), std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
      error = std::string("argument 4 is not a regular expression: ") + e.what();
      return true;
    }
    const auto timeout = form == 1 ? std::chrono::milliseconds(a[4].asUInt64()) : kDefaultWait;
    const auto matched = out_.Take(a[1], timeout);
    if (!matched) {
      error = "nothing matched " + zemtools::CompactJson(a[1]) + " within " +
              std::to_string(timeout.count()) + " ms";
      return true;
    }
    const Json::Value& field = (*matched)[a[2].asString()];
    const std::string text = field.isString() ? field.asString()
                             : field.isNull() ? std::string()
                                              : zemtools::CompactJson(field);
    std::smatch groups;
    if (!std::regex_search(text, groups, expression)) {
      error = "member \"" + a[2].asString() + "\" of the matched line does not match the expression";
      return true;
    }
    variables_[a[0].asString()] = groups.size() > 1 ? groups[1].str() : groups[0].str();
    out_.Print(zemtools::JsonLine().Add("captured", a[0].asString()).Add("value", variables_[a[0].asString()]));
    return true;
  }
  return false;
}

}  // namespace zemhost

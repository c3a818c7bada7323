// Wiring a LoginWrapper's events to the output and its packets to the server.
#include "host/session.h"

#include <mutex>

#include "common/utf16.h"

namespace zemhost {
namespace {

std::optional<std::string> Utf8(const ZemLogin::HostString& text) {
  if (!text) return std::nullopt;
  return zemtools::Utf16ToUtf8(*text);
}

}  // namespace

Session::Session(std::string name, OutputLog& out) : name_(std::move(name)), out_(out) { Subscribe(); }

Session::~Session() {
  link_.Stop();
  std::unique_lock<std::shared_mutex> guard(lifecycle_);
  wrapper_.Dispose();
}

zemtools::JsonLine Session::Line(const char* key, const std::string& value) const {
  zemtools::JsonLine line;
  line.Add(key, value);
  if (name_ != "main") line.Add("session", name_);
  return line;
}

bool Session::Connect(const std::string& host, std::uint16_t port, std::string& error) {
  auto onFrame = [this](std::uint64_t reqId, const std::string& data) {
    std::shared_lock<std::shared_mutex> guard(lifecycle_);
    wrapper_.ServerSendToLoginSdk(reqId, zemtools::Utf8ToUtf16(data));
  };
  auto onClosed = [this](const std::string& reason) {
    connected_ = false;
    out_.Print(Line("info", reason.empty() ? "the server closed the connection" : reason));
    std::shared_lock<std::shared_mutex> guard(lifecycle_);
    wrapper_.SetCurrentNetStatus(false, 1, zemtools::Utf8ToUtf16(address_), false);
  };
  if (!link_.Connect(host, port, onFrame, onClosed, error)) return false;
  connected_ = true;
  address_ = host + ":" + std::to_string(port);
  return true;
}

void Session::Subscribe() {
  using namespace ZemLogin;
  wrapper_.OnEventWSSeted += EventWSSeted([this](bool bConnected) {
    out_.Record(Line("event", "OnEventWSSeted").Add("bConnected", bConnected));
  });
  wrapper_.OnSendToServer += EventLoginSendToServer([this](std::uint64_t ReqId, const HostString& Data) {
    const std::string packet = Data ? zemtools::Utf16ToUtf8(*Data) : std::string();
    out_.Record(Line("event", "OnSendToServer").AddUnsigned("ReqId", ReqId).Add("Data", Utf8(Data)));
    if (connected_ && !link_.Send(ReqId, packet))
      out_.Print(Line("info", "packet " + std::to_string(ReqId) + " not sent: the connection is down"));
  });
  wrapper_.OnAnonymousLoginFinish += EventAnonymousLoginFinish([this](const HostString& uid) {
    out_.Record(Line("event", "OnAnonymousLoginFinish").Add("uid", Utf8(uid)));
  });
  wrapper_.OnRegisterFailed += EventRegisterFailed([this](const HostString& desc, std::int32_t lErrorCode) {
    out_.Record(Line("event", "OnRegisterFailed").Add("desc", Utf8(desc)).Add("lErrorCode", lErrorCode));
  });
  wrapper_.OnRegisterSuccess += EventRegisterSuccess([this](const HostString& uid) {
    out_.Record(Line("event", "OnRegisterSuccess").Add("uid", Utf8(uid)));
  });
  wrapper_.OnKickOff += EventKickOff([this](const HostString& uid, std::int32_t type, const HostString& tipText) {
    out_.Record(Line("event", "OnKickOff").Add("uid", Utf8(uid)).Add("type", type).Add("tipText", Utf8(tipText)));
  });
  wrapper_.OnLoginFailed += EventLoginFailed(
      [this](const HostString& loginType, const HostString& description, std::int32_t lErrorCode) {
        out_.Record(Line("event", "OnLoginFailed")
                        .Add("loginType", Utf8(loginType))
                        .Add("description", Utf8(description))
                        .Add("lErrorCode", lErrorCode));
      });
  wrapper_.OnLoginSuccess += EventLoginSuccess([this](const HostString& loginType, std::int32_t action,
                                                      const HostString& vqid, const HostString& passport,
                                                      const HostString& uid) {
    out_.Record(Line("event", "OnLoginSuccess")
                    .Add("loginType", Utf8(loginType))
                    .Add("action", action)
                    .Add("vqid", Utf8(vqid))
                    .Add("passport", Utf8(passport))
                    .Add("uid", Utf8(uid)));
  });
  wrapper_.OnSendSmsFailed += EventSendSmsFailed([this](const HostString& desc, std::int32_t lErrorCode) {
    out_.Record(Line("event", "OnSendSmsFailed").Add("desc", Utf8(desc)).Add("lErrorCode", lErrorCode));
  });
  wrapper_.OnJumpUrl += EventJumpUrl([this](const HostString& loginType, const HostString& url) {
    out_.Record(Line("event", "OnJumpUrl").Add("loginType", Utf8(loginType)).Add("url", Utf8(url)));
  });
  wrapper_.OnSDKLogMsg += EventSDKLogMsg([this](const HostString& msg) {
    out_.Record(Line("event", "OnSDKLogMsg").Add("msg", Utf8(msg)));
  });
}

}  // namespace zemhost

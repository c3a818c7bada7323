// The simulated SDK's requests: each operation becomes one packet for the server.
#include <utility>

#include "common/json_line.h"
#include "sim_sdk/notifications.h"
#include "sim_sdk/sim_login_proxy.h"
#include "sim_sdk/sim_text.h"

namespace zemsim {
namespace {

// Turns each SDK operation into a JSON packet and hands it to the host's sink for delivery. The
// operations fill in "cmd" and their own fields, then go through Send, which adds the app id,
// assigns a request id and registers the request before the packet leaves. The request kind chosen
// here decides how the reply is handled later, and the context text is kept locally for the
// resulting notification. Credential login and logout also read or change stored account state
// first.
const char* ThirdContext(quonThirdLoginStyle style) {
  switch (style) {
    case 3:
      return "WeChat_Login";
    case 4:
      return "QQ_Login";
    case 5:
      return "Sina_Login";
    case 20:
      return "VQThird_Login";
    default:
      return "Third_Login";
  }
}

}  // namespace

// Shared last step of the operations. It takes the packet by value because it adds "appid" to it,
// and it needs "cmd" to be set already, since that text also names the request in the log and the
// request table. Without an initialised SDK and a sink, the packet is dropped with a log line and
// no notification.
void SimLoginProxy::Send(RequestKind kind, const std::string& context, Json::Value packet) {
  ILoginProxyCallBack* sink;
  {
    // Initialisation state, sink and app id are read in one locked step. The lock is gone before
    // the sink is called, because a reply may re-enter the proxy during that call.
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialised_)
      sink = nullptr;
    else
      sink = sink_;
    packet["appid"] = appId_;
  }
  const std::string cmd = packet["cmd"].asString();
  if (!sink) {
    Log(cmd + " not sent: the SDK is not initialised");
    return;
  }
  // The atomic increment gives concurrent callers different ids, starting at 1 because 0 marks a
  // push.
  const std::uint64_t id = nextRequestId_.fetch_add(1);
  // Registered before sending: the reply may come back on another thread
  // before SendToServer returns.
  requests_->Add(id, PendingRequest{kind, cmd, context, {}});
  Log(cmd + " request " + std::to_string(id) + " sent");
  const std::string text = zemtools::CompactJson(packet);
  sink->SendToServer(id, text.c_str());
}

// The login type is not part of the packet. It travels as the request's context and comes back in
// the login notification.
void SimLoginProxy::SendLoginRequest(const char* user, const char* pwdDigest,
                                     const char* loginType) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "login";
  packet["user"] = Text(user);
  packet["pwd"] = Text(pwdDigest);
  Send(RequestKind::Login, Text(loginType), std::move(packet));
}

void SimLoginProxy::SendLoginRequestEx(const char* user, const char* pwdDigest,
                                       const char* userAction, const char* extParamJson,
                                       const char* loginType) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "login";
  packet["user"] = Text(user);
  packet["pwd"] = Text(pwdDigest);
  packet["user_action"] = Text(userAction);
  // The extra parameters stay one JSON string inside the packet; they are not parsed here, so
  // malformed JSON is passed on unchanged.
  packet["ext"] = Text(extParamJson);
  Send(RequestKind::Login, Text(loginType), std::move(packet));
}

// Shares its command with RegisterSendSMS, and only "purpose" tells the server which code is
// wanted. The caller gives no login type, so the context is fixed.
void SimLoginProxy::SendMobileSMS(const char* mobile, const char* /*extra*/) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "sms_code";
  packet["purpose"] = "login";
  packet["mobile"] = Text(mobile);
  Send(RequestKind::Sms, "Mobile_Login", std::move(packet));
}

void SimLoginProxy::RegisterSendSMS(const char* mobile, const char* /*extra*/) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "sms_code";
  packet["purpose"] = "register";
  packet["mobile"] = Text(mobile);
  Send(RequestKind::Sms, "Register_Login", std::move(packet));
}

// Sent as a Login request, so a successful reply stores a session just as a password login does.
void SimLoginProxy::SendMobileLoginReq(const char* mobile, const char* smsCode,
                                       const char* authCode, const char* loginType) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "mobile_login";
  packet["mobile"] = Text(mobile);
  packet["sms_code"] = Text(smsCode);
  packet["auth_code"] = Text(authCode);
  Send(RequestKind::Login, Text(loginType), std::move(packet));
}

// Sent as a Register request, whose reply is reported but stores no session; the new account still
// has to log in.
void SimLoginProxy::Register(const char* mobile, const char* smsCode, const char* pwdDigest,
                             const char* /*extra*/) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "register";
  packet["mobile"] = Text(mobile);
  packet["sms_code"] = Text(smsCode);
  packet["pwd"] = Text(pwdDigest);
  Send(RequestKind::Register, "Register_Login", std::move(packet));
}

void SimLoginProxy::SendAnonymousRequest(const char* loginType) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "anonymous";
  Send(RequestKind::Anonymous, Text(loginType), std::move(packet));
}

// Signs in with the credential an earlier login stored for this uid. It needs no current session,
// so it also works after Logout or a kick-off.
void SimLoginProxy::SendCreditLoginReq(std::uint64_t uid, const char* loginType) {
  std::string credential;
  {
    // RememberLogin rewrites records in place under this lock, so the credential is copied out
    // before the lock is released.
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = credentials_.find(uid);
    if (found != credentials_.end())
      credential = reinterpret_cast<const char*>(found->second->opaque);
  }
  if (credential.empty()) {
    Log("credential login for uid " + std::to_string(uid) + ": no credential stored");
    // The failure reaches the sink on the caller's thread before this method returns, with no
    // request id used and no packet sent.
    Notify(LoginFailure("20", "no stored credential for this account", Text(loginType)));
    return;
  }
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "credit_login";
  packet["uid"] = std::to_string(uid);
  packet["credit"] = credential;
  Send(RequestKind::Login, Text(loginType), std::move(packet));
}

void SimLoginProxy::SendVQTicketLoginRequest(std::uint64_t uid, std::int32_t flag,
                                             const char* token, const char* loginType) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "ticket_login";
  // Sent as decimal text, which keeps a uid above 2^53 exact even for JSON readers that hold
  // numbers as doubles.
  packet["uid"] = std::to_string(uid);
  packet["flag"] = std::to_string(flag);
  packet["ticket"] = Text(token);
  Send(RequestKind::Login, Text(loginType), std::move(packet));
}

void SimLoginProxy::LoginByOnceToken(std::uint64_t uid, const char* otp, const char* srcAppId,
                                     const char* targetAppId, const char* /*extra*/) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "once_token_login";
  packet["uid"] = std::to_string(uid);
  packet["token"] = Text(otp);
  packet["src_appid"] = Text(srcAppId);
  packet["target_appid"] = Text(targetAppId);
  Send(RequestKind::Login, "OnceToken_Login", std::move(packet));
}

// Null or empty data and an uninitialised SDK are refused at once with false. The outcome of the
// login itself arrives later through the sink.
bool SimLoginProxy::LoginH5Data(const char* data, const char* loginType) {
  if (Text(data).empty()) return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialised_) return false;
  }
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "h5_login";
  packet["data"] = Text(data);
  Send(RequestKind::Login, Text(loginType), std::move(packet));
  return true;
}

void SimLoginProxy::SendThirdLoginRequest(const char* accessCode, quonThirdLoginStyle style,
                                          const ThirdLoginOption* option, const char* zemCode) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "third_login";
  packet["access_code"] = Text(accessCode);
  packet["style"] = std::to_string(style);
  packet["zem_code"] = Text(zemCode);
  Json::Value options(Json::arrayValue);
  // A null option gives an empty array. Null entries inside it become empty texts, so the
  // remaining ones keep their positions.
  if (option)
    for (const char* text : option->text) options.append(Text(text));
  packet["option"] = std::move(options);
  Send(RequestKind::Login, ThirdContext(style), std::move(packet));
}

// The value named uri goes out as the uid whose sessions are to end. The context is empty because
// neither a reply nor a time-out for this kind notifies the sink.
void SimLoginProxy::KickOff(std::uint64_t uri, const char* data) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "kickoff";
  packet["uid"] = std::to_string(uri);
  packet["text"] = Text(data);
  Send(RequestKind::KickOff, "", std::move(packet));
}

void SimLoginProxy::Logout() {
  std::uint64_t uid;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Read before the session is cleared, since the packet still needs it. RememberLogin refuses
    // uid 0, so 0 can stand for nobody signed in.
    uid = haveSession_ ? session_.uid : 0;
    // The session's tokens die with it; the credential stays, so the account
    // can sign in again with a credential login.
    haveSession_ = false;
    // The local session ends here whatever happens to the packet, so a lost or failed logout
    // request does not bring it back.
    session_ = Session{};
  }
  if (uid == 0) {
    Log("logout: no account signed in");
    return;
  }
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "logout";
  packet["uid"] = std::to_string(uid);
  Send(RequestKind::Logout, "", std::move(packet));
}

}  // namespace zemsim

// The simulated SDK's operations: requests become packets, replies and pushes
// become notifications, and a successful login leaves tokens for the queries.
#include "sim_sdk/sim_login_proxy.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/json_line.h"
#include "common/sha1_hex.h"
#include "sim_sdk/notifications.h"

namespace zemsim {
namespace {

std::string Text(const char* p) { return p ? std::string(p) : std::string(); }

// Log lines name a mobile number without giving it away whole.
std::string Masked(const std::string& mobile) {
  if (mobile.size() <= 4) return "****";
  return mobile.substr(0, 3) + "****" + mobile.substr(mobile.size() - std::min<size_t>(4, mobile.size() - 3));
}

const char* ThirdContext(quonThirdLoginStyle style) {
  switch (style) {
    case 3: return "WeChat_Login";
    case 4: return "QQ_Login";
    case 5: return "Sina_Login";
    case 20: return "VQThird_Login";
    default: return "Third_Login";
  }
}

const char* TimeoutOpCmd(RequestKind kind) {
  switch (kind) {
    case RequestKind::Sms: return "2";
    case RequestKind::Register: return "9";
    case RequestKind::Anonymous: return "5";
    default: return "1";
  }
}

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

SimLoginProxy::SimLoginProxy(std::chrono::milliseconds timeout)
    : requests_(std::make_unique<RequestTable>(
          timeout, [this](std::uint64_t id, const PendingRequest& r) { OnExpired(id, r); })) {}

SimLoginProxy::~SimLoginProxy() = default;

void SimLoginProxy::Release() {
  // The timer thread may be in the middle of a notice; it must finish before the
  // object it reads goes away.
  requests_.reset();
  delete this;
}

void SimLoginProxy::SetCallBack(ILoginProxyCallBack* sink) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    sink_ = sink;
  }
  Log(sink ? "callback installed" : "callback removed");
}

void SimLoginProxy::Notify(const std::string& text) {
  ILoginProxyCallBack* sink;
  {
    std::lock_guard<std::mutex> guard(lock_);
    sink = sink_;
  }
  if (sink) sink->SendToApp(text.c_str(), static_cast<std::uint32_t>(text.size()));
}

void SimLoginProxy::Log(const std::string& line) {
  ILoginProxyCallBack* sink;
  {
    std::lock_guard<std::mutex> guard(lock_);
    sink = sink_;
  }
  const std::string text = "[sim-sdk] " + line;
  if (sink) sink->CallbackLog(text.c_str(), static_cast<std::uint32_t>(text.size()));
}

bool SimLoginProxy::Init(const char* appId, const char* appKey, const char* platform,
                         const char* version, bool isHome) {
  if (Text(appId).empty() || Text(appKey).empty()) {
    Log("init refused: application id and key are required");
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    initialised_ = true;
    appId_ = Text(appId);
    platform_ = Text(platform);
    version_ = Text(version);
  }
  Log("init: appid " + Text(appId) + ", platform " + Text(platform) + ", version " + Text(version) +
      (isHome ? ", home edition" : ""));
  return true;
}

void SimLoginProxy::SetCurrentNetStatus(bool connected, std::int32_t netType, const char* host) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    connected_ = connected;
    serverHost_ = Text(host);
  }
  Log(std::string("network ") + (connected ? "up" : "down") + " (type " + std::to_string(netType) +
      (Text(host).empty() ? "" : ", " + Text(host)) + ")");
}

void SimLoginProxy::SetTestEnv(bool on) { Log(std::string("test environment ") + (on ? "on" : "off")); }

void SimLoginProxy::SetUseAPPNetRequest(bool use) {
  Log(std::string("application network channel ") + (use ? "on" : "off"));
}

void SimLoginProxy::Send(RequestKind kind, const std::string& context, Json::Value packet) {
  ILoginProxyCallBack* sink;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!initialised_) sink = nullptr;
    else sink = sink_;
    packet["appid"] = appId_;
  }
  const std::string cmd = packet["cmd"].asString();
  if (!sink) {
    Log(cmd + " not sent: the SDK is not initialised");
    return;
  }
  const std::uint64_t id = nextRequestId_.fetch_add(1);
  // Registered before sending: the reply may come back on another thread
  // before SendToServer returns.
  requests_->Add(id, PendingRequest{kind, cmd, context, {}});
  Log(cmd + " request " + std::to_string(id) + " sent");
  const std::string text = zemtools::CompactJson(packet);
  sink->SendToServer(id, text.c_str());
}

void SimLoginProxy::SendLoginRequest(const char* user, const char* pwdDigest, const char* loginType) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "login";
  packet["user"] = Text(user);
  packet["pwd"] = Text(pwdDigest);
  Send(RequestKind::Login, Text(loginType), std::move(packet));
}

void SimLoginProxy::SendLoginRequestEx(const char* user, const char* pwdDigest, const char* userAction,
                                       const char* extParamJson, const char* loginType) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "login";
  packet["user"] = Text(user);
  packet["pwd"] = Text(pwdDigest);
  packet["user_action"] = Text(userAction);
  packet["ext"] = Text(extParamJson);
  Send(RequestKind::Login, Text(loginType), std::move(packet));
}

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

void SimLoginProxy::SendMobileLoginReq(const char* mobile, const char* smsCode, const char* authCode,
                                       const char* loginType) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "mobile_login";
  packet["mobile"] = Text(mobile);
  packet["sms_code"] = Text(smsCode);
  packet["auth_code"] = Text(authCode);
  Send(RequestKind::Login, Text(loginType), std::move(packet));
}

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

void SimLoginProxy::SendCreditLoginReq(std::uint64_t uid, const char* loginType) {
  std::string credential;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = credentials_.find(uid);
    if (found != credentials_.end())
      credential = reinterpret_cast<const char*>(found->second->opaque);
  }
  if (credential.empty()) {
    Log("credential login for uid " + std::to_string(uid) + ": no credential stored");
    Notify(LoginFailure("20", "no stored credential for this account", Text(loginType)));
    return;
  }
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "credit_login";
  packet["uid"] = std::to_string(uid);
  packet["credit"] = credential;
  Send(RequestKind::Login, Text(loginType), std::move(packet));
}

void SimLoginProxy::SendVQTicketLoginRequest(std::uint64_t uid, std::int32_t flag, const char* token,
                                             const char* loginType) {
  Json::Value packet(Json::objectValue);
  packet["cmd"] = "ticket_login";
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
  if (option)
    for (const char* text : option->text) options.append(Text(text));
  packet["option"] = std::move(options);
  Send(RequestKind::Login, ThirdContext(style), std::move(packet));
}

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
    uid = haveSession_ ? session_.uid : 0;
    // The session's tokens die with it; the credential stays, so the account
    // can sign in again with a credential login.
    haveSession_ = false;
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

void SimLoginProxy::ServerSendToLoginSdk(std::uint64_t requestId, const char* data) {
  Json::Value reply;
  std::string why;
  const bool readable = data && zemtools::ParseStrictJson(data, reply, &why) && reply.isObject();
  if (requestId == 0) {
    if (readable) HandlePush(reply);
    else Log("unreadable push from the server dropped");
    return;
  }
  const auto request = requests_->Take(requestId);
  if (!request) {
    Log("reply to unknown or expired request " + std::to_string(requestId) + " dropped");
    return;
  }
  if (!readable) {
    // The request is answered, just not usefully: fail it now rather than
    // letting it time out.
    Log("unreadable reply to " + request->cmd + " request " + std::to_string(requestId));
    reply = Json::Value(Json::objectValue);
    reply["errcode"] = "502";
    reply["description"] = "unreadable reply from the server";
  }
  HandleReply(requestId, *request, reply);
}

void SimLoginProxy::RememberLogin(const Json::Value& reply) {
  const auto uid = std::strtoull(ReplyText(reply, "uid").c_str(), nullptr, 10);
  if (uid == 0) return;
  std::lock_guard<std::mutex> guard(lock_);
  session_.uid = uid;
  session_.vqid = ReplyText(reply, "vqid");
  session_.webToken = ReplyText(reply, "web_token");
  session_.onceToken = ReplyText(reply, "once_token");
  session_.otp = ReplyText(reply, "otp");
  session_.unionSeed = ReplyText(reply, "union_seed");
  haveSession_ = true;
  const std::string credit = ReplyText(reply, "credit");
  if (credit.empty() || credit.size() >= sizeof(QuonGetCredRsp::opaque)) return;
  auto& record = credentials_[uid];
  if (!record) record = std::make_unique<QuonGetCredRsp>();
  std::memset(record->opaque, 0, sizeof record->opaque);
  std::memcpy(record->opaque, credit.data(), credit.size());
}

void SimLoginProxy::HandleReply(std::uint64_t id, const PendingRequest& request, const Json::Value& reply) {
  const std::string errcode = ReplyText(reply, "errcode", "500");
  const std::string outcome = request.cmd + " request " + std::to_string(id) + ": " +
                              (errcode == "0" ? "ok" : "error " + errcode);
  switch (request.kind) {
    case RequestKind::Login: {
      const std::string uiaction = ReplyText(reply, "uiaction", errcode == "0" ? "0" : "1");
      if (uiaction == "0") RememberLogin(reply);
      Log(outcome + (uiaction == "2" ? ", secondary verification asked" : ""));
      Notify(LoginResult(reply, request.context));
      return;
    }
    case RequestKind::Sms: {
      Log(outcome);
      // The demo server has no phone to text, so it hands the code back.
      const std::string demoCode = ReplyText(reply, "demo");
      if (!demoCode.empty())
        Log("demo SMS code for " + Masked(ReplyText(reply, "mobile")) + ": " + demoCode);
      Notify(SmsResult(reply, request.context));
      return;
    }
    case RequestKind::Register:
      Log(outcome + (errcode == "0" ? ", new uid " + ReplyText(reply, "uid") : ""));
      Notify(RegisterResult(reply, request.context));
      return;
    case RequestKind::Anonymous:
      if (errcode == "0") RememberLogin(reply);
      Log(outcome);
      Notify(AnonymousResult(reply, request.context));
      return;
    case RequestKind::KickOff:
      Log(outcome + (errcode == "0" ? ", sessions ended: " + ReplyText(reply, "kicked", "0") : ""));
      return;
    case RequestKind::Logout:
      Log(outcome);
      return;
  }
}

void SimLoginProxy::HandlePush(const Json::Value& push) {
  const std::string cmd = ReplyText(push, "cmd");
  if (cmd != "kickoff") {
    Log("push '" + cmd + "' ignored");
    return;
  }
  const auto uid = std::strtoull(ReplyText(push, "uid").c_str(), nullptr, 10);
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (haveSession_ && session_.uid == uid) {
      haveSession_ = false;
      session_ = Session{};
    }
  }
  Log("kicked off: uid " + ReplyText(push, "uid"));
  Notify(KickOffNotice(push));
}

void SimLoginProxy::OnExpired(std::uint64_t id, const PendingRequest& request) {
  Log(request.cmd + " request " + std::to_string(id) + " timed out");
  if (request.kind == RequestKind::KickOff || request.kind == RequestKind::Logout) return;
  Notify(TimeoutNotice(request.context, "no reply to " + request.cmd + " request " + std::to_string(id),
                       TimeoutOpCmd(request.kind)));
}

bool SimLoginProxy::LoggedIn(Session& out) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!haveSession_) return false;
  out = session_;
  return true;
}

QuonGetCredRsp* SimLoginProxy::GetCred(std::uint64_t uid) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = credentials_.find(uid);
  return found == credentials_.end() ? nullptr : found->second.get();
}

// Each thread gets its own answer texts, so one caller's text is not overwritten
// by another thread's query before it has been copied. They live in the proxy,
// not in thread_local strings: in a MinGW DLL the thread's storage can be freed
// before such a string's destructor runs at thread exit.
const char* SimLoginProxy::Answer(std::size_t slot, std::string value) {
  std::lock_guard<std::mutex> guard(answersLock_);
  std::string& answer = answers_[std::this_thread::get_id()].at(slot);
  answer = std::move(value);
  return answer.c_str();
}

const char* SimLoginProxy::GetWebToken() {
  Session s;
  return Answer(0, LoggedIn(s) ? s.webToken : "");
}

QuonRegInfo* SimLoginProxy::GetOTP(const char* kind) {
  thread_local QuonRegInfo record;
  Session s;
  if (!LoggedIn(s) || s.otp.empty()) return nullptr;
  std::memset(&record, 0, sizeof record);
  record.tokenType = std::atoi(Text(kind).c_str());
  std::strncpy(record.token, s.otp.c_str(), sizeof record.token - 1);
  return &record;
}

const char* SimLoginProxy::GetBindMobileWebUrl() {
  Session s;
  if (!LoggedIn(s)) return Answer(1, "");
  return Answer(1, "https://account.demo.invalid/bind-mobile?uid=" + std::to_string(s.uid) +
                       "&token=" + s.webToken);
}

const char* SimLoginProxy::GetQUrlData(std::uint64_t id, const char* a, const char* b) {
  Session s;
  if (!LoggedIn(s)) return Answer(2, "");
  Json::Value data(Json::objectValue);
  data["uid"] = std::to_string(s.uid);
  data["vqid"] = s.vqid;
  data["id"] = std::to_string(id);
  data["a"] = Text(a);
  data["b"] = Text(b);
  data["url"] = "https://q.demo.invalid/?uid=" + std::to_string(s.uid);
  return Answer(2, zemtools::CompactJson(data));
}

const char* SimLoginProxy::GetAppCommonData(std::uint64_t uid) {
  Session s;
  if (!LoggedIn(s) || s.uid != uid) return Answer(3, "");
  Json::Value data(Json::objectValue);
  std::lock_guard<std::mutex> guard(lock_);
  data["appid"] = appId_;
  data["platform"] = platform_;
  data["version"] = version_;
  data["uid"] = std::to_string(s.uid);
  data["vqid"] = s.vqid;
  return Answer(3, zemtools::CompactJson(data));
}

const char* SimLoginProxy::GetUnionId(std::uint64_t uid, const char* developerId) {
  Session s;
  if (!LoggedIn(s) || s.uid != uid || s.unionSeed.empty()) return Answer(4, "");
  // One account has one union id per developer, stable across sessions.
  return Answer(4, "un" + zemtools::Sha1Hex(Text(developerId) + "|" + s.unionSeed).substr(0, 24));
}

std::int32_t SimLoginProxy::GetOnceLoginToken(char* buffer, std::int32_t capacity) {
  Session s;
  if (!buffer || capacity <= 0 || !LoggedIn(s)) return 0;
  const auto count = static_cast<std::int32_t>(std::min<size_t>(s.onceToken.size(), capacity));
  std::memcpy(buffer, s.onceToken.data(), count);
  return count;
}

const char* SimLoginProxy::GetWebTokenUrl(const char* baseUrl, const char* busiId, const char* domainList) {
  Session s;
  if (!LoggedIn(s) || Text(baseUrl).empty()) return Answer(5, "");
  const std::string base = Text(baseUrl);
  return Answer(5, base + (base.find('?') == std::string::npos ? "?" : "&") +
                       "busiId=" + PercentEncode(Text(busiId)) + "&domains=" +
                       PercentEncode(Text(domainList)) + "&token=" + s.webToken);
}

}  // namespace zemsim

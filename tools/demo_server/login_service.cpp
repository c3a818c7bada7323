// What the demo server answers to each command, and the state behind it.
#include "demo_server/login_service.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "common/json_line.h"
#include "common/random_token.h"
#include "common/sha1_hex.h"
#include "common/wire_frame.h"
#include "demo_server/demo_accounts.h"

namespace zemdemo {
namespace {

// Bounds on what packets can make the server keep.
constexpr std::size_t kMaxAccounts = 10000;
constexpr std::size_t kMaxSmsCodes = 10000;
constexpr std::size_t kMaxOnceTokens = 10000;
constexpr std::size_t kCredentialsPerAccount = 8;
constexpr int kSmsAttempts = 5;
constexpr std::int64_t kSmsLifetimeSeconds = 300;

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A member as text, or empty when it is missing or not a string.
std::string Field(const Json::Value& packet, const char* key) {
  const Json::Value& v = packet[key];
  return v.isString() ? v.asString() : std::string();
}

std::uint64_t UidField(const Json::Value& packet, const char* key) {
  const auto uid = zemtools::ParseDecimalU64(Field(packet, key));
  return uid ? *uid : 0;
}

// A command name as it may appear in a log line: short, printable ASCII.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text.substr(0, 32)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return out.empty() ? "(no cmd)" : out;
}

bool IsMobile(const std::string& text) {
  return text.size() >= 5 && text.size() <= 20 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsDigest(const std::string& text) {
  return text.size() == 40 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string Mask(const std::string& mobile) {
  if (mobile.size() < 7) return mobile.empty() ? "" : "****";
  return mobile.substr(0, 3) + "****" + mobile.substr(mobile.size() - 4);
}

std::string MaskEmail(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0) return "";
  return email.substr(0, 1) + "***" + email.substr(at);
}

Json::Value Answer(const std::string& errcode, const std::string& description) {
  Json::Value reply(Json::objectValue);
  reply["errcode"] = errcode;
  reply["description"] = description;
  return reply;
}

}  // namespace

LoginService::LoginService() {
  for (const DemoAccount& seed : DemoAccounts()) {
    Account& a = Create(seed.uid, seed.user, seed.mobile, seed.passport, zemtools::Sha1Hex(seed.password));
    a.needsVerification = seed.needsVerification;
  }
}

LoginService::Account& LoginService::Create(std::uint64_t uid, std::string user, std::string mobile,
                                            std::string passport, std::string pwdDigest) {
  Account& a = accounts_[uid];
  a.uid = uid;
  a.user = std::move(user);
  a.mobile = std::move(mobile);
  a.passport = std::move(passport);
  a.vqid = std::to_string(870000000 + uid);
  a.pwdDigest = std::move(pwdDigest);
  a.unionSeed = zemtools::RandomHex(32);
  return a;
}

LoginService::Account* LoginService::FindByUid(std::uint64_t uid) {
  const auto found = accounts_.find(uid);
  return found == accounts_.end() ? nullptr : &found->second;
}

LoginService::Account* LoginService::FindByUserOrMobile(const std::string& name) {
  if (name.empty()) return nullptr;
  for (auto& [uid, account] : accounts_)
    if (account.user == name || account.mobile == name) return &account;
  return nullptr;
}

Outcome LoginService::Handle(ConnectionId from, const std::string& packetText) {
  Outcome out;
  Json::Value packet;
  std::string why;
  if (!zemtools::ParseStrictJson(packetText, packet, &why) || !packet.isObject()) {
    out.reply = Answer("400", "packet is not a JSON object");
    out.reply["cmd"] = "error";
    out.logLine = "unreadable packet";
    return out;
  }
  const std::string cmd = Field(packet, "cmd");
  std::lock_guard<std::mutex> guard(lock_);
  Json::Value reply;
  if (cmd == "login") reply = Login(from, packet, out);
  else if (cmd == "sms_code") reply = SmsCodeRequest(packet, out);
  else if (cmd == "mobile_login") reply = MobileLogin(from, packet, out);
  else if (cmd == "register") reply = RegisterAccount(packet, out);
  else if (cmd == "anonymous") reply = Anonymous(from, out);
  else if (cmd == "credit_login") reply = CreditLogin(from, packet, out);
  else if (cmd == "ticket_login") reply = TicketLogin(from, packet, out);
  else if (cmd == "once_token_login")
    reply = OnceTokenLogin(from, Field(packet, "token"), UidField(packet, "uid"), out);
  else if (cmd == "h5_login") reply = OnceTokenLogin(from, Field(packet, "data"), 0, out);
  else if (cmd == "third_login") reply = ThirdLogin(from, packet, out);
  else if (cmd == "kickoff") reply = KickOff(from, packet, out);
  else if (cmd == "logout") reply = Logout(from, packet, out);
  else {
    reply = Answer("404", "unknown command");
    out.logLine = "unknown command";
  }
  reply["cmd"] = cmd.empty() ? "error" : cmd;
  out.reply = std::move(reply);
  out.logLine = Printable(cmd) + ": " + out.logLine;
  return out;
}

Json::Value LoginService::SignIn(ConnectionId from, Account& account, Outcome& out, bool newUser) {
  // One session per account: the older ones are told and ended.
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (it->first != from && it->second.uid == account.uid) {
      Json::Value kick(Json::objectValue);
      kick["cmd"] = "kickoff";
      kick["uid"] = std::to_string(account.uid);
      kick["type"] = "1";
      kick["title"] = "Signed in elsewhere";
      kick["text"] = "Your account was signed in on another device.";
      kick["richContext"] = "";
      out.pushes.push_back(Push{it->first, std::move(kick)});
      it = sessions_.erase(it);
    } else {
      ++it;
    }
  }
  Session& session = sessions_[from];
  session.uid = account.uid;
  session.webToken = zemtools::RandomHex(32);

  const std::string onceToken = zemtools::RandomHex(32);
  if (onceTokenOrder_.size() >= kMaxOnceTokens) {
    onceTokens_.erase(onceTokenOrder_.front());
    onceTokenOrder_.pop_front();
  }
  onceTokens_[onceToken] = account.uid;
  onceTokenOrder_.push_back(onceToken);

  const std::string credential = zemtools::RandomHex(40);
  account.credentials.push_back(credential);
  if (account.credentials.size() > kCredentialsPerAccount) account.credentials.pop_front();

  Json::Value reply = Answer("0", "signed in");
  reply["uiaction"] = "0";
  reply["uid"] = std::to_string(account.uid);
  reply["vqid"] = account.vqid;
  reply["userId"] = account.user;
  reply["passport"] = account.passport;
  reply["mobile_mask"] = Mask(account.mobile);
  reply["email_mask"] = MaskEmail(account.passport);
  reply["new_user"] = newUser ? "1" : "0";
  reply["credit"] = credential;
  reply["web_token"] = session.webToken;
  reply["once_token"] = onceToken;
  reply["otp"] = zemtools::RandomDigits(8);
  reply["union_seed"] = account.unionSeed;
  out.logLine = "uid " + std::to_string(account.uid) + " signed in" +
                (out.pushes.empty() ? "" : ", " + std::to_string(out.pushes.size()) + " older session(s) kicked off");
  return reply;
}

Json::Value LoginService::Login(ConnectionId from, const Json::Value& p, Outcome& out) {
  Account* account = FindByUserOrMobile(Field(p, "user"));
  // The same answer for an unknown user and a wrong password: no account probing.
  if (!account || Field(p, "pwd") != account->pwdDigest) {
    out.logLine = "wrong user name or password";
    Json::Value reply = Answer("5", "wrong user name or password");
    reply["uiaction"] = "1";
    return reply;
  }
  if (account->needsVerification) {
    Json::Value step(Json::objectValue);
    step["strategy"] = "64";
    step["select_title"] = "Web check";
    step["prompt_title"] = "Confirm it is you";
    step["prompt_content"] = "Open the page to finish signing in.";
    step["data_type"] = "4";
    step["data"] = "https://verify.demo.invalid/check?uid=" + std::to_string(account->uid) +
                   "&ticket=" + zemtools::RandomHex(24);
    step["box_high"] = 420;
    step["box_length"] = 360;
    Json::Value reply = Answer("0", "secondary verification required");
    reply["uiaction"] = "2";
    reply["uid"] = std::to_string(account->uid);
    reply["next_verify"].append(std::move(step));
    out.logLine = "uid " + std::to_string(account->uid) + " asked for a web check";
    return reply;
  }
  return SignIn(from, *account, out);
}

Json::Value LoginService::SmsCodeRequest(const Json::Value& p, Outcome& out) {
  const std::string purpose = Field(p, "purpose");
  const std::string mobile = Field(p, "mobile");
  if ((purpose != "login" && purpose != "register") || !IsMobile(mobile)) {
    out.logLine = "malformed request";
    return Answer("2", "a mobile number of 5 to 20 digits is required");
  }
  const bool known = FindByUserOrMobile(mobile) != nullptr;
  if (purpose == "login" && !known) {
    out.logLine = "no account for " + Mask(mobile);
    return Answer("3", "no account uses this mobile number");
  }
  if (purpose == "register" && known) {
    out.logLine = Mask(mobile) + " already registered";
    return Answer("4", "this mobile number is already registered");
  }
  const std::string key = purpose + ":" + mobile;
  if (smsCodes_.size() >= kMaxSmsCodes && !smsCodes_.count(key)) {
    const std::int64_t now = Now();
    for (auto it = smsCodes_.begin(); it != smsCodes_.end();)
      it = it->second.expiresAt <= now ? smsCodes_.erase(it) : std::next(it);
    if (smsCodes_.size() >= kMaxSmsCodes) return Answer("11", "too many codes outstanding, try later");
  }
  SmsCode& code = smsCodes_[key];
  code.code = zemtools::RandomDigits(6);
  code.expiresAt = Now() + kSmsLifetimeSeconds;
  code.attemptsLeft = kSmsAttempts;
  Json::Value reply = Answer("0", "SMS code sent");
  reply["mobile"] = mobile;
  reply["demo"] = code.code;  // the demo has no phone: the code travels back instead
  out.logLine = purpose + " code issued for " + Mask(mobile);
  return reply;
}

bool LoginService::CheckCode(const std::string& purpose, const std::string& mobile, const std::string& code) {
  const auto found = smsCodes_.find(purpose + ":" + mobile);
  if (found == smsCodes_.end()) return false;
  SmsCode& entry = found->second;
  if (entry.expiresAt <= Now() || entry.attemptsLeft <= 0) {
    smsCodes_.erase(found);
    return false;
  }
  if (entry.code != code) {
    --entry.attemptsLeft;
    return false;
  }
  smsCodes_.erase(found);  // single use
  return true;
}

Json::Value LoginService::MobileLogin(ConnectionId from, const Json::Value& p, Outcome& out) {
  const std::string mobile = Field(p, "mobile");
  Account* account = FindByUserOrMobile(mobile);
  if (!account || account->mobile != mobile || !CheckCode("login", mobile, Field(p, "sms_code"))) {
    out.logLine = "wrong or expired SMS code";
    Json::Value reply = Answer("6", "wrong or expired SMS code");
    reply["uiaction"] = "1";
    return reply;
  }
  // For an account that wants a second check, the code from its phone is that check.
  return SignIn(from, *account, out);
}

Json::Value LoginService::RegisterAccount(const Json::Value& p, Outcome& out) {
  const std::string mobile = Field(p, "mobile");
  const std::string digest = Field(p, "pwd");
  if (!IsMobile(mobile) || !IsDigest(digest)) {
    out.logLine = "malformed request";
    return Answer("2", "a mobile number and a password are required");
  }
  if (FindByUserOrMobile(mobile)) {
    out.logLine = Mask(mobile) + " already registered";
    return Answer("4", "this mobile number is already registered");
  }
  if (!CheckCode("register", mobile, Field(p, "sms_code"))) {
    out.logLine = "wrong or expired SMS code";
    return Answer("6", "wrong or expired SMS code");
  }
  if (accounts_.size() >= kMaxAccounts) return Answer("11", "the demo server is full");
  const std::uint64_t uid = nextRegisteredUid_++;
  Account& account = Create(uid, mobile, mobile, "user" + std::to_string(uid) + "@demo.invalid", digest);
  Json::Value reply = Answer("0", "registered");
  reply["uid"] = std::to_string(uid);
  reply["vqid"] = account.vqid;
  reply["passport"] = account.passport;
  out.logLine = "uid " + std::to_string(uid) + " registered";
  return reply;
}

Json::Value LoginService::Anonymous(ConnectionId from, Outcome& out) {
  if (accounts_.size() >= kMaxAccounts) return Answer("11", "the demo server is full");
  const std::uint64_t uid = nextAnonymousUid_++;
  Account& account = Create(uid, "", "", "", "");
  Json::Value reply = SignIn(from, account, out, /*newUser=*/true);
  reply["description"] = "anonymous account ready";
  reply["passport"] = "";
  reply["email_mask"] = "";
  return reply;
}

Json::Value LoginService::CreditLogin(ConnectionId from, const Json::Value& p, Outcome& out) {
  Account* account = FindByUid(UidField(p, "uid"));
  const std::string credential = Field(p, "credit");
  if (!account || credential.empty() ||
      std::find(account->credentials.begin(), account->credentials.end(), credential) ==
          account->credentials.end()) {
    out.logLine = "credential not accepted";
    Json::Value reply = Answer("7", "the stored credential is no longer valid");
    reply["uiaction"] = "1";
    return reply;
  }
  return SignIn(from, *account, out);
}

Json::Value LoginService::TicketLogin(ConnectionId from, const Json::Value& p, Outcome& out) {
  const std::uint64_t uid = UidField(p, "uid");
  const std::string ticket = Field(p, "ticket");
  Account* account = FindByUid(uid);
  const bool valid = account && !ticket.empty() &&
                     std::any_of(sessions_.begin(), sessions_.end(), [&](const auto& s) {
                       return s.second.uid == uid && s.second.webToken == ticket;
                     });
  if (!valid) {
    out.logLine = "ticket not accepted";
    Json::Value reply = Answer("8", "the ticket is not valid");
    reply["uiaction"] = "1";
    return reply;
  }
  return SignIn(from, *account, out);
}

Json::Value LoginService::OnceTokenLogin(ConnectionId from, const std::string& token, std::uint64_t uid,
                                         Outcome& out) {
  const auto found = token.empty() ? onceTokens_.end() : onceTokens_.find(token);
  Account* account = found == onceTokens_.end() ? nullptr : FindByUid(found->second);
  if (!account || (uid != 0 && uid != account->uid)) {
    out.logLine = "once-login token not accepted";
    Json::Value reply = Answer("9", "the once-login token is not valid");
    reply["uiaction"] = "1";
    return reply;
  }
  onceTokens_.erase(found);
  onceTokenOrder_.erase(std::find(onceTokenOrder_.begin(), onceTokenOrder_.end(), token));
  return SignIn(from, *account, out);
}

Json::Value LoginService::ThirdLogin(ConnectionId from, const Json::Value& p, Outcome& out) {
  const std::string code = Field(p, "access_code");
  const std::string style = Field(p, "style");
  // The demo's providers accept any access code that starts with "demo-".
  if (code.rfind("demo-", 0) != 0 || code.size() > 256) {
    out.logLine = "provider refused the access code";
    Json::Value reply = Answer("13", "the provider did not accept the access code");
    reply["uiaction"] = "1";
    return reply;
  }
  const std::string key = style + ":" + code;
  bool created = false;
  Account* account = nullptr;
  if (const auto found = thirdAccounts_.find(key); found != thirdAccounts_.end()) {
    account = FindByUid(found->second);
  }
  if (!account) {
    if (accounts_.size() >= kMaxAccounts) return Answer("11", "the demo server is full");
    const std::uint64_t uid = nextRegisteredUid_++;
    account = &Create(uid, "", "", "user" + std::to_string(uid) + "@demo.invalid", "");
    thirdAccounts_[key] = uid;
    created = true;
  }
  Json::Value reply = SignIn(from, *account, out, created);
  Json::Value third(Json::objectValue);
  third["3rd_uid"] = style + "-" + zemtools::Sha1Hex(code).substr(0, 12);
  third["3rd_nickname"] = code.substr(5);
  third["3rd_img"] = "https://img.demo.invalid/avatar/" + zemtools::Sha1Hex(code).substr(0, 8) + ".png";
  third["3rd_gen"] = "0";
  third["3rd_unionid"] = zemtools::Sha1Hex("union|" + code).substr(0, 16);
  third["openid_vquid"] = std::to_string(account->uid);
  reply["3rd"] = std::move(third);
  return reply;
}

Json::Value LoginService::KickOff(ConnectionId from, const Json::Value& p, Outcome& out) {
  const std::uint64_t uid = UidField(p, "uid");
  const auto own = sessions_.find(from);
  if (own == sessions_.end() || own->second.uid != uid) {
    out.logLine = "kick-off refused";
    return Answer("10", "not signed in as this account");
  }
  int kicked = 0;
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (it->first != from && it->second.uid == uid) {
      Json::Value kick(Json::objectValue);
      kick["cmd"] = "kickoff";
      kick["uid"] = std::to_string(uid);
      kick["type"] = "2";
      kick["title"] = "Signed out";
      kick["text"] = Field(p, "text").substr(0, 512);
      kick["richContext"] = "";
      out.pushes.push_back(Push{it->first, std::move(kick)});
      it = sessions_.erase(it);
      ++kicked;
    } else {
      ++it;
    }
  }
  Json::Value reply = Answer("0", "done");
  reply["kicked"] = std::to_string(kicked);
  out.logLine = "uid " + std::to_string(uid) + " ended " + std::to_string(kicked) + " other session(s)";
  return reply;
}

Json::Value LoginService::Logout(ConnectionId from, const Json::Value& p, Outcome& out) {
  const auto own = sessions_.find(from);
  if (own == sessions_.end() || own->second.uid != UidField(p, "uid")) {
    out.logLine = "logout without a session";
    return Answer("10", "not signed in as this account");
  }
  out.logLine = "uid " + std::to_string(own->second.uid) + " signed out";
  sessions_.erase(own);
  return Answer("0", "signed out");
}

void LoginService::EndSession(ConnectionId id) { sessions_.erase(id); }

void LoginService::Disconnected(ConnectionId from) {
  std::lock_guard<std::mutex> guard(lock_);
  EndSession(from);
}

}  // namespace zemdemo

// The demo server's state: accounts, sessions, and the dispatch of each packet
// to its command (login_commands.cpp).
#include "demo_server/login_service.h"

#include <algorithm>

#include "common/json_line.h"
#include "common/random_token.h"
#include "demo_server/demo_accounts.h"
#include "demo_server/packet_fields.h"

namespace zemdemo {

using namespace packet;

// Seeds the account table from the demo list, then answers packets. Handle parses the text, takes
// lock_, picks a handler by "cmd" and puts the command name on the reply; SignIn opens a session
// on one connection and hands out its tokens. Handle, AccountCount and Disconnected take the
// mutex, which is not recursive, so the helpers here run without locking and must not call those
// three.
LoginService::LoginService() {
  for (const DemoAccount& seed : DemoAccounts()) {
    Account& a = Create(seed.uid, seed.user, seed.mobile, seed.passport, seed.pwdDigest);
    a.needsVerification = seed.needsVerification;
  }
}

// Uses operator[], so a uid already in the table has these fields overwritten while its
// needsVerification and credentials stay. The returned reference survives later inserts, because
// std::map nodes do not move. The vqid follows from the uid: 20001 gives "870020001".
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

// Guests sit in accounts_ as well as in guests_, so they are subtracted: 10400 accounts with 400
// guests count as 10000, which is full.
bool LoginService::Full() const { return accounts_.size() - guests_.size() >= kMaxAccounts; }

// Returns null when the pool is full and each guest is signed in. The pointer stays valid until
// that account is erased.
LoginService::Account* LoginService::CreateGuest(Outcome& out) {
  if (guests_.size() >= kMaxGuestAccounts) {
    // The oldest guest account that is not signed in makes room; anonymous
    // sign-ups can churn the guest pool but never fill the account table.
    const auto idle = std::find_if(guests_.begin(), guests_.end(), [&](std::uint64_t uid) {
      return std::none_of(sessions_.begin(), sessions_.end(),
                          [&](const auto& s) { return s.second.uid == uid; });
    });
    if (idle == guests_.end()) return nullptr;
    // The account goes first: idle points into guests_ and cannot be read once its own entry is
    // erased.
    accounts_.erase(*idle);
    guests_.erase(idle);
    out.logLine = "oldest idle guest account retired, ";
  }
  const std::uint64_t uid = nextAnonymousUid_++;
  guests_.push_back(uid);
  return &Create(uid, "", "", "", "");
}

LoginService::Account* LoginService::FindByUid(std::uint64_t uid) {
  const auto found = accounts_.find(uid);
  return found == accounts_.end() ? nullptr : &found->second;
}

LoginService::Account* LoginService::FindByUserOrMobile(const std::string& name) {
  // Guest accounts have an empty user and mobile, so an empty name would match one of them.
  if (name.empty()) return nullptr;
  for (auto& [uid, account] : accounts_)
    if (account.user == name || account.mobile == name) return &account;
  return nullptr;
}

Outcome LoginService::Handle(ConnectionId from, const std::string& packetText) {
  Outcome out;
  Json::Value packet;
  std::string why;
  // Parsing comes before the lock, so a malformed packet holds up no other connection. The object
  // check must precede Field, which looks members up by name.
  if (!zemtools::ParseStrictJson(packetText, packet, &why) || !packet.isObject()) {
    out.reply = Answer("400", "packet is not a JSON object");
    out.reply["cmd"] = "error";
    out.logLine = "unreadable packet";
    return out;
  }
  const std::string cmd = Field(packet, "cmd");
  std::lock_guard<std::mutex> guard(lock_);
  Json::Value reply;
  if (cmd == "login")
    reply = Login(from, packet, out);
  else if (cmd == "sms_code")
    reply = SmsCodeRequest(packet, out);
  else if (cmd == "mobile_login")
    reply = MobileLogin(from, packet, out);
  else if (cmd == "register")
    reply = RegisterAccount(packet, out);
  else if (cmd == "anonymous")
    reply = Anonymous(from, out);
  else if (cmd == "credit_login")
    reply = CreditLogin(from, packet, out);
  else if (cmd == "ticket_login")
    reply = TicketLogin(from, packet, out);
  else if (cmd == "once_token_login")
    reply = OnceTokenLogin(from, Field(packet, "token"), UidField(packet, "uid"), out);
  else if (cmd == "h5_login")
    reply = OnceTokenLogin(from, Field(packet, "data"), 0, out);
  else if (cmd == "third_login")
    reply = ThirdLogin(from, packet, out);
  else if (cmd == "kickoff")
    reply = KickOff(from, packet, out);
  else if (cmd == "logout")
    reply = Logout(from, packet, out);
  else {
    reply = Answer("404", "unknown command");
    out.logLine = "unknown command";
  }
  // A missing or non-string "cmd" reads as empty, falls through to the 404 answer and is reported
  // as "error".
  reply["cmd"] = cmd.empty() ? "error" : cmd;
  out.reply = std::move(reply);
  // Puts the command before the handler's text, as in "login: uid 20001 signed in".
  out.logLine = Printable(cmd) + ": " + out.logLine;
  return out;
}

Json::Value LoginService::SignIn(ConnectionId from, Account& account, Outcome& out, bool newUser) {
  // One session per account: the older ones are told and ended.
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    // The session on `from` itself is spared, so signing in again on the same connection pushes no
    // kick-off to it.
    if (it->first != from && it->second.uid == account.uid) {
      Json::Value kick(Json::objectValue);
      kick["cmd"] = "kickoff";
      kick["uid"] = std::to_string(account.uid);
      kick["type"] = "1";
      kick["title"] = "Signed in elsewhere";
      kick["text"] = "Your account was signed in on another device.";
      kick["richContext"] = "";
      out.pushes.push_back(Push{it->first, std::move(kick)});
      // erase returns the next iterator; incrementing the erased one would be undefined.
      it = sessions_.erase(it);
    } else {
      ++it;
    }
  }
  // Reuses the entry if this connection already has one, so a sign-in to a different account
  // simply replaces the earlier session.
  Session& session = sessions_[from];
  session.uid = account.uid;
  session.webToken = zemtools::RandomHex(32);

  const std::string onceToken = zemtools::RandomHex(32);
  // Making room before the insert keeps the table within its bound. Erasing a token that has
  // already left the map does nothing.
  if (onceTokenOrder_.size() >= kMaxOnceTokens) {
    onceTokens_.erase(onceTokenOrder_.front());
    onceTokenOrder_.pop_front();
  }
  onceTokens_[onceToken] = account.uid;
  onceTokenOrder_.push_back(onceToken);

  const std::string credential = zemtools::RandomHex(40);
  account.credentials.push_back(credential);
  // Trimmed after the append, so the ninth sign-in drops the account's first credential.
  if (account.credentials.size() > kCredentialsPerAccount) account.credentials.pop_front();

  Json::Value reply = Answer("0", "signed in");
  reply["uiaction"] = "0";
  reply["uid"] = std::to_string(account.uid);
  reply["vqid"] = account.vqid;
  reply["userId"] = account.user;
  reply["passport"] = account.passport;
  // "12345678901" becomes "123****8901"; one to six digits become "****".
  reply["mobile_mask"] = Mask(account.mobile);
  reply["email_mask"] = MaskEmail(account.passport);
  reply["new_user"] = newUser ? "1" : "0";
  reply["credit"] = credential;
  reply["web_token"] = session.webToken;
  reply["once_token"] = onceToken;
  reply["otp"] = zemtools::RandomDigits(8);
  reply["union_seed"] = account.unionSeed;
  // Replaces earlier log text, so a caller that wants CreateGuest's note has to keep it aside.
  out.logLine = "uid " + std::to_string(account.uid) + " signed in" +
                (out.pushes.empty()
                     ? ""
                     : ", " + std::to_string(out.pushes.size()) + " older session(s) kicked off");
  return reply;
}

// Expects lock_ to be held. An id without a session is fine, and the account keeps its
// credentials.
void LoginService::EndSession(ConnectionId id) { sessions_.erase(id); }

std::size_t LoginService::AccountCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return accounts_.size();
}

void LoginService::Disconnected(ConnectionId from) {
  std::lock_guard<std::mutex> guard(lock_);
  EndSession(from);
}

}  // namespace zemdemo

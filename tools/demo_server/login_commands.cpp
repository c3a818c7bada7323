// What the demo server answers to each command.
#include "demo_server/login_service.h"

#include <algorithm>

#include "common/random_token.h"
#include "common/stable_id.h"
#include "demo_server/packet_fields.h"

namespace zemdemo {

using namespace packet;

// Carries out the login commands: each method reads its fields from the packet, checks them
// against the stored accounts, codes, tokens or sessions, and returns the reply. The ways to sign
// in differ in the proof they ask for and meet in SignIn once it is accepted. SmsCodeRequest has
// to come before MobileLogin or RegisterAccount, which use up its code through CheckCode. The log
// line and any packets for other connections travel back in the Outcome.
Json::Value LoginService::Login(ConnectionId from, const Json::Value& p, Outcome& out) {
  Account* account = FindByUserOrMobile(Field(p, "user"));
  // The same answer for an unknown user and a wrong password: no account probing.
  if (!account || Field(p, "pwd") != account->pwdDigest) {
    out.logLine = "wrong user name or password";
    Json::Value reply = Answer("5", "wrong user name or password");
    reply["uiaction"] = "1";
    return reply;
  }
  // Reached only with the right password. The reply has code "0" but SignIn is not called;
  // uiaction "2" and the next_verify entry tell the client that a step remains.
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
  // The purpose is part of the key, so a code issued under "login:13800000001" cannot be used to
  // register, and one number can have a code for each purpose.
  const std::string key = purpose + ":" + mobile;
  // Replacing an existing entry does not grow the map, so just a new key has to find room. Expired
  // codes are swept out here, when the map is full, and the request is refused if that frees
  // nothing.
  if (smsCodes_.size() >= kMaxSmsCodes && !smsCodes_.count(key)) {
    const std::int64_t now = Now();
    for (auto it = smsCodes_.begin(); it != smsCodes_.end();)
      it = it->second.expiresAt <= now ? smsCodes_.erase(it) : std::next(it);
    if (smsCodes_.size() >= kMaxSmsCodes)
      return Answer("11", "too many codes outstanding, try later");
  }
  // Creates the entry or overwrites the previous one, so after a repeated request the newest code
  // is the one that counts.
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

// Succeeds at most once per issued code, since a match erases the entry. A wrong guess costs an
// attempt but keeps the entry: with one attempt left it drops to 0, and the next call erases the
// entry and fails even if the code is right.
bool LoginService::CheckCode(const std::string& purpose, const std::string& mobile,
                             const std::string& code) {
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
  // The lookup also matches user names, hence the comparison with the account's own mobile.
  // CheckCode stands last because it spends the code or an attempt, which should not happen for a
  // request that fails anyway.
  if (!account || account->mobile != mobile || !CheckCode("login", mobile, Field(p, "sms_code"))) {
    out.logLine = "wrong or expired SMS code";
    Json::Value reply = Answer("6", "wrong or expired SMS code");
    reply["uiaction"] = "1";
    return reply;
  }
  // For an account that wants a second check, the code from its phone is that check.
  return SignIn(from, *account, out);
}

// Creates the account without signing it in: no session is made for the connection, and the client
// has to log in afterwards with one of the other commands.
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
  // Comes after the format and duplicate checks, so a request refused by those leaves the code
  // usable.
  if (!CheckCode("register", mobile, Field(p, "sms_code"))) {
    out.logLine = "wrong or expired SMS code";
    return Answer("6", "wrong or expired SMS code");
  }
  if (Full()) return Answer("11", "the demo server is full");
  const std::uint64_t uid = nextRegisteredUid_++;
  Account& account =
      Create(uid, mobile, mobile, "user" + std::to_string(uid) + "@demo.invalid", digest);
  Json::Value reply = Answer("0", "registered");
  reply["uid"] = std::to_string(uid);
  reply["vqid"] = account.vqid;
  reply["passport"] = account.passport;
  out.logLine = "uid " + std::to_string(uid) + " registered";
  return reply;
}

Json::Value LoginService::Anonymous(ConnectionId from, Outcome& out) {
  Account* account = CreateGuest(out);
  if (!account) return Answer("11", "the demo server is full");
  // SignIn is given the same Outcome, so what CreateGuest logged is set aside first and put in
  // front of the sign-in line afterwards.
  const std::string retired = out.logLine;
  Json::Value reply = SignIn(from, *account, out, /*newUser=*/true);
  out.logLine = retired + out.logLine;
  reply["description"] = "anonymous account ready";
  // Overwrites what SignIn filled in, so a guest is shown no passport or mail address.
  reply["passport"] = "";
  reply["email_mask"] = "";
  return reply;
}

Json::Value LoginService::CreditLogin(ConnectionId from, const Json::Value& p, Outcome& out) {
  Account* account = FindByUid(UidField(p, "uid"));
  const std::string credential = Field(p, "credit");
  // The credential must be in the list of the very account named by uid; one that belongs to
  // another account does not count. It stays in the list here, so using it does not spend it.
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
  // A ticket is the webToken of a session still in the table for the same uid. Once Logout or
  // KickOff removes that session, its ticket stops working.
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

Json::Value LoginService::OnceTokenLogin(ConnectionId from, const std::string& token,
                                         std::uint64_t uid, Outcome& out) {
  const auto found = token.empty() ? onceTokens_.end() : onceTokens_.find(token);
  Account* account = found == onceTokens_.end() ? nullptr : FindByUid(found->second);
  // A uid of 0 means the caller named no account, so the token alone decides. On a mismatch the
  // method returns before the erase, and the token remains usable.
  if (!account || (uid != 0 && uid != account->uid)) {
    out.logLine = "once-login token not accepted";
    Json::Value reply = Answer("9", "the once-login token is not valid");
    reply["uiaction"] = "1";
    return reply;
  }
  // Single use. The token is held in both the map and the order list and must leave both together;
  // the second erase relies on the list containing it, as erasing end() is undefined.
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
  // Style and code together pick the account, so the same pair returns to the same account while
  // the same code under another style gets a different one.
  const std::string key = style + ":" + code;
  bool created = false;
  Account* account = nullptr;
  if (const auto found = thirdAccounts_.find(key); found != thirdAccounts_.end()) {
    account = FindByUid(found->second);
  }
  // Also true when the key is known but its account no longer exists; the new uid then replaces
  // the stale mapping.
  if (!account) {
    if (Full()) return Answer("11", "the demo server is full");
    const std::uint64_t uid = nextRegisteredUid_++;
    account = &Create(uid, "", "", "user" + std::to_string(uid) + "@demo.invalid", "");
    thirdAccounts_[key] = uid;
    created = true;
  }
  Json::Value reply = SignIn(from, *account, out, created);
  Json::Value third(Json::objectValue);
  // The profile is computed from the code, so a later sign-in shows the same one. The "avatar|"
  // and "union|" prefixes make the hashes differ for one code.
  third["3rd_uid"] = style + "-" + zemtools::StableHex(code, 12);
  // Skips the five characters of "demo-": "demo-ann" gives "ann", and a bare "demo-" gives an
  // empty nickname.
  third["3rd_nickname"] = code.substr(5);
  third["3rd_img"] =
      "https://img.demo.invalid/avatar/" + zemtools::StableHex("avatar|" + code, 8) + ".png";
  third["3rd_gen"] = "0";
  third["3rd_unionid"] = zemtools::StableHex("union|" + code, 16);
  third["openid_vquid"] = std::to_string(account->uid);
  reply["3rd"] = std::move(third);
  return reply;
}

Json::Value LoginService::KickOff(ConnectionId from, const Json::Value& p, Outcome& out) {
  const std::uint64_t uid = UidField(p, "uid");
  const auto own = sessions_.find(from);
  // The caller must itself be signed in as the account whose sessions it wants to end.
  if (own == sessions_.end() || own->second.uid != uid) {
    out.logLine = "kick-off refused";
    return Answer("10", "not signed in as this account");
  }
  int kicked = 0;
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    // Spares the caller's own session. With three sessions of one uid, two are erased, two pushes
    // are queued and the reply says kicked "2". Their connections stay open and just lose the
    // session.
    if (it->first != from && it->second.uid == uid) {
      Json::Value kick(Json::objectValue);
      kick["cmd"] = "kickoff";
      kick["uid"] = std::to_string(uid);
      kick["type"] = "2";
      kick["title"] = "Signed out";
      kick["text"] = Field(p, "text").substr(0, 512);
      kick["richContext"] = "";
      out.pushes.push_back(Push{it->first, std::move(kick)});
      // erase returns the next element, so the iterator is not advanced again in this branch.
      it = sessions_.erase(it);
      ++kicked;
    } else {
      ++it;
    }
  }
  Json::Value reply = Answer("0", "done");
  reply["kicked"] = std::to_string(kicked);
  out.logLine =
      "uid " + std::to_string(uid) + " ended " + std::to_string(kicked) + " other session(s)";
  return reply;
}

Json::Value LoginService::Logout(ConnectionId from, const Json::Value& p, Outcome& out) {
  const auto own = sessions_.find(from);
  if (own == sessions_.end() || own->second.uid != UidField(p, "uid")) {
    out.logLine = "logout without a session";
    return Answer("10", "not signed in as this account");
  }
  // Written before the erase, which invalidates the iterator it reads from. The connection stays
  // open and can sign in again.
  out.logLine = "uid " + std::to_string(own->second.uid) + " signed out";
  sessions_.erase(own);
  return Answer("0", "signed out");
}

}  // namespace zemdemo

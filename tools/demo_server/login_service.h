// The demo server's accounts, codes and sessions, and its answer to each packet.
//
// Packets are JSON objects {"cmd":..., ...} whose members are strings; answers
// are JSON objects with "cmd" (the request's), "errcode" ("0" on success) and
// "description", plus the command's fields. Nothing in a packet is trusted: a
// member of the wrong kind reads as missing, and every table is bounded.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

namespace zemdemo {

using ConnectionId = std::uint64_t;

struct Push {
  ConnectionId to;
  Json::Value packet;
};

struct Outcome {
  Json::Value reply;
  std::vector<Push> pushes;  // unsolicited packets for other connections (kick-offs)
  std::string logLine;       // what happened, for the server's log; no secrets
};

class LoginService {
 public:
  LoginService();

  // Answers one packet text received on `from`. Thread-safe.
  Outcome Handle(ConnectionId from, const std::string& packetText);
  // Ends the session of a closed connection.
  void Disconnected(ConnectionId from);
  // How many accounts the server holds, guest accounts among them.
  std::size_t AccountCount();

 private:
  struct Account {
    std::uint64_t uid = 0;
    std::string user;
    std::string mobile;
    std::string passport;
    std::string vqid;
    std::string pwdDigest;
    std::string unionSeed;
    bool needsVerification = false;
    std::deque<std::string> credentials;  // newest last
  };
  struct Session {
    std::uint64_t uid = 0;
    std::string webToken;
  };
  struct SmsCode {
    std::string code;
    std::int64_t expiresAt = 0;  // seconds, steady clock
    int attemptsLeft = 0;
  };

  Json::Value Login(ConnectionId from, const Json::Value& p, Outcome& out);
  Json::Value SmsCodeRequest(const Json::Value& p, Outcome& out);
  Json::Value MobileLogin(ConnectionId from, const Json::Value& p, Outcome& out);
  Json::Value RegisterAccount(const Json::Value& p, Outcome& out);
  Json::Value Anonymous(ConnectionId from, Outcome& out);
  Json::Value CreditLogin(ConnectionId from, const Json::Value& p, Outcome& out);
  Json::Value TicketLogin(ConnectionId from, const Json::Value& p, Outcome& out);
  Json::Value OnceTokenLogin(ConnectionId from, const std::string& token, std::uint64_t uid,
                             Outcome& out);
  Json::Value ThirdLogin(ConnectionId from, const Json::Value& p, Outcome& out);
  Json::Value KickOff(ConnectionId from, const Json::Value& p, Outcome& out);
  Json::Value Logout(ConnectionId from, const Json::Value& p, Outcome& out);

  // Opens a session for `account` on `from`, ending its sessions elsewhere.
  Json::Value SignIn(ConnectionId from, Account& account, Outcome& out, bool newUser = false);
  Account* FindByUid(std::uint64_t uid);
  Account* FindByUserOrMobile(const std::string& name);
  // An anonymous account, retiring the oldest idle one when the guest pool is full.
  Account* CreateGuest(Outcome& out);
  // Whether the accounts that are not guests have reached their bound.
  bool Full() const;
  Account& Create(std::uint64_t uid, std::string user, std::string mobile, std::string passport,
                  std::string pwdDigest);
  bool CheckCode(const std::string& purpose, const std::string& mobile, const std::string& code);
  void EndSession(ConnectionId id);

  std::mutex lock_;
  std::map<std::uint64_t, Account> accounts_;
  std::deque<std::uint64_t> guests_;                    // anonymous accounts, oldest first
  std::map<std::string, std::uint64_t> thirdAccounts_;  // provider key -> uid
  std::map<ConnectionId, Session> sessions_;
  std::map<std::string, SmsCode> smsCodes_;          // purpose + ":" + mobile
  std::map<std::string, std::uint64_t> onceTokens_;  // single use
  std::deque<std::string> onceTokenOrder_;
  std::uint64_t nextRegisteredUid_ = 20001;
  std::uint64_t nextAnonymousUid_ = 30001;
};

}  // namespace zemdemo

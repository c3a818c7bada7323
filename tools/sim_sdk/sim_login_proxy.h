// A simulated login SDK: the ILoginProxy object of libquonzem, talking to the
// demo server through the packets the bridge relays.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <json/value.h>

#include "sdk/login_proxy.h"
#include "sim_sdk/request_table.h"

namespace zemsim {

// Packets are JSON objects {"cmd":..., ...}; replies are JSON objects with an
// "errcode" text and the command's fields. Every operation may be called from
// any thread. Notifications and log lines go to the sink on the thread that
// caused them (a request, a reply, or the time-out thread) with no lock held.
class SimLoginProxy final : public ILoginProxy {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{3000};

  explicit SimLoginProxy(std::chrono::milliseconds timeout = kDefaultTimeout);

  // The slots the SDK reserves do nothing here.
#define ZEMSIM_RESERVED(n) \
  void QUON_CALL Reserved##n() override {}
  QUON_RESERVED_SLOTS(ZEMSIM_RESERVED)
#undef ZEMSIM_RESERVED

  void QUON_CALL SetCallBack(ILoginProxyCallBack* sink) override;
  void QUON_CALL ServerSendToLoginSdk(std::uint64_t requestId, const char* data) override;
  void QUON_CALL SetCurrentNetStatus(bool connected, std::int32_t netType,
                                     const char* host) override;
  void QUON_CALL SetTestEnv(bool on) override;
  void QUON_CALL SetUseAPPNetRequest(bool use) override;
  bool QUON_CALL Init(const char* appId, const char* appKey, const char* platform,
                      const char* version, bool isHome) override;
  void QUON_CALL SendAnonymousRequest(const char* loginType) override;
  void QUON_CALL SendVQTicketLoginRequest(std::uint64_t uid, std::int32_t flag, const char* token,
                                          const char* loginType) override;
  void QUON_CALL SendLoginRequestEx(const char* user, const char* pwdDigest, const char* userAction,
                                    const char* extParamJson, const char* loginType) override;
  void QUON_CALL SendLoginRequest(const char* user, const char* pwdDigest,
                                  const char* loginType) override;
  void QUON_CALL SendCreditLoginReq(std::uint64_t uid, const char* loginType) override;
  void QUON_CALL LoginByOnceToken(std::uint64_t uid, const char* otp, const char* srcAppId,
                                  const char* targetAppId, const char* extra) override;
  void QUON_CALL SendThirdLoginRequest(const char* accessCode, quonThirdLoginStyle style,
                                       const ThirdLoginOption* option,
                                       const char* zemCode) override;
  void QUON_CALL SendMobileSMS(const char* mobile, const char* extra) override;
  void QUON_CALL SendMobileLoginReq(const char* mobile, const char* smsCode, const char* authCode,
                                    const char* loginType) override;
  void QUON_CALL RegisterSendSMS(const char* mobile, const char* extra) override;
  void QUON_CALL Register(const char* mobile, const char* smsCode, const char* pwdDigest,
                          const char* extra) override;
  void QUON_CALL KickOff(std::uint64_t uri, const char* data) override;
  void QUON_CALL Logout() override;
  // Stops the time-out thread (waiting for a notice in flight) and deletes the object.
  void QUON_CALL Release() override;
  QuonGetCredRsp* QUON_CALL GetCred(std::uint64_t uid) override;
  const char* QUON_CALL GetWebToken() override;
  QuonRegInfo* QUON_CALL GetOTP(const char* kind) override;
  const char* QUON_CALL GetBindMobileWebUrl() override;
  const char* QUON_CALL GetQUrlData(std::uint64_t id, const char* a, const char* b) override;
  const char* QUON_CALL GetAppCommonData(std::uint64_t uid) override;
  const char* QUON_CALL GetUnionId(std::uint64_t uid, const char* developerId) override;
  bool QUON_CALL LoginH5Data(const char* data, const char* loginType) override;
  std::int32_t QUON_CALL GetOnceLoginToken(char* buffer, std::int32_t capacity) override;
  const char* QUON_CALL GetWebTokenUrl(const char* baseUrl, const char* busiId,
                                       const char* domainList) override;

 private:
  ~SimLoginProxy();

  // What a successful login leaves behind for the queries.
  struct Session {
    std::uint64_t uid = 0;
    std::string vqid;
    std::string webToken;
    std::string onceToken;
    std::string otp;
    std::string unionSeed;
  };

  void Send(RequestKind kind, const std::string& context, Json::Value packet);
  void HandleReply(std::uint64_t id, const PendingRequest& request, const Json::Value& reply);
  void HandlePush(const Json::Value& push);
  void OnExpired(std::uint64_t id, const PendingRequest& request);
  void RememberLogin(const Json::Value& reply);
  void Notify(const std::string& text);
  void Log(const std::string& line);
  bool LoggedIn(Session& out);
  const char* Answer(std::size_t slot, std::string value);

  mutable std::mutex lock_;
  ILoginProxyCallBack* sink_ = nullptr;
  bool initialised_ = false;
  std::string appId_;
  std::string platform_;
  std::string version_;
  bool connected_ = false;
  std::string serverHost_;
  Session session_;
  bool haveSession_ = false;
  // Records handed out by GetCred stay valid until Release, so a credential that
  // is renewed is rewritten in place rather than reallocated.
  std::map<std::uint64_t, std::unique_ptr<QuonGetCredRsp>> credentials_;
  std::atomic<std::uint64_t> nextRequestId_{1};
  // The texts the text queries handed out, one set per calling thread.
  std::mutex answersLock_;
  std::map<std::thread::id, std::array<std::string, 6>> answers_;
  // Declared last: its thread calls OnExpired, so it must stop first.
  std::unique_ptr<RequestTable> requests_;
};

}  // namespace zemsim

// WrapperCore: the bridge's implementation of one wrapper, behind the C
// interface (zemlogin.h); hosts reach it through that interface only.
//
// The wrapper loads the login SDK library found beside the bridge's own module,
// relays the SDK's packets to the host and back, turns the SDK's notifications
// into calls of the handlers below, and answers token and URL queries. It reports no errors
// of its own: a failed step shows as a false result (initialisation), an empty
// string or no TokenPair (queries), an event not raised (notifications) or
// nothing at all (requests).
//
// Threads: host operations call the SDK on the calling thread; the SDK may call
// back on any thread, and the handlers that follow run on that thread before
// control returns to the SDK. Each event kind has one handler slot, replaced
// safely on any thread at any time (see HandlerSlot). InitWrapper,
// InitWrapperEx and Dispose must not overlap other calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "wrapper/handler_slot.h"
#include "zemlogin/host_string.h"
#include "zemlogin/init_result.h"
#include "zemlogin/third_login_type.h"
#include "zemlogin/token_pair.h"
#include "zemlogin/zemlogin.h"

class ILoginProxy;

namespace zemauth {
class LoginEvent;
}

namespace ZemLogin {

class ZEMWatcher;
namespace platform {
class ModuleSystem;
}

class WrapperCore {
 public:
  // An unbound wrapper: nothing is loaded and no handler is installed.
  WrapperCore();
  // For tests: a wrapper that reaches modules and debug output through `modules`.
  explicit WrapperCore(std::shared_ptr<platform::ModuleSystem> modules);
  // Runs the teardown (see Dispose).
  ~WrapperCore();
  WrapperCore(const WrapperCore&) = delete;
  WrapperCore& operator=(const WrapperCore&) = delete;

  // ---- Lifecycle -----------------------------------------------------------

  // Loads the SDK library beside the bridge's module, binds the SDK object,
  // installs the callback sink and calls the SDK's Init(appid, appkey, "PC",
  // version, isHome); with isTestEnv also SetTestEnv(true) afterwards.
  // Returns Init's result, or false when an argument is absent or empty (nothing
  // is loaded then), the library or its factory export is missing, or the factory
  // returns null. A false Init still leaves the wrapper bound. Initialising a
  // bound wrapper first tears the old binding down.
  bool InitWrapper(const HostString& versionStr, const HostString& qnappidStr,
                   const HostString& qnappkeyStr, bool isHome, bool isTestEnv);
  // As InitWrapper, and calls SetUseAPPNetRequest(isUseWS) after Init.
  bool InitWrapperEx(const HostString& versionStr, const HostString& qnappidStr,
                     const HostString& qnappkeyStr, bool isHome, bool isTestEnv, bool isUseWS);
  // Releases the SDK object, then destroys the sink. The SDK library stays loaded.
  // Safe to call any number of times; the wrapper is unbound afterwards and may be
  // initialised again.
  void Dispose();

  // ---- Relay ---------------------------------------------------------------

  // Called by the sink: raises OnSendToServer(reqId, data as a host string).
  // A null `data` gives the empty string.
  void LoginSdkSendToServer(std::uint64_t reqId, const char* data);
  // Hands a server reply to the SDK (converted to ANSI). Ignored when unbound.
  void ServerSendToLoginSdk(std::uint64_t reqId, const HostString& data);
  // Tells the SDK the connection state (and SetTestEnv(true) with IsTestEnv), then
  // raises OnEventWSSeted(IsConnect). Ignored, with no event, when unbound.
  void SetCurrentNetStatus(bool IsConnect, std::int32_t NetType, const HostString& ServerHost,
                           bool IsTestEnv);
  // Passes the use-app-network switch to the SDK. Ignored when unbound.
  void SetUseAPPNetRequest(bool IsUse);
  // Called by the sink: raises OnSDKLogMsg with `data` up to its first NUL;
  // `length` is not used.
  void OnSDKLogCallback(const char* data, std::uint32_t length);
  // Called by the sink: dispatches one JSON notification (read up to its first
  // NUL; `length` is not used) to the events below. Unreadable text raises
  // nothing; a payload member of the wrong kind drops the notification and raises
  // one OnSDKLogMsg line naming the command and the member. Never throws.
  void LoginSdkSendToApp(const char* data, std::uint32_t length);

  // ---- Requests (outcomes arrive later as events) --------------------------

  void SendLoginRequest(const HostString& user, const HostString& pwd);
  void SendLoginRequest(const HostString& user, const HostString& pwd, const HostString& userAction,
                        const HostString& lgnExtParamJson);
  // Sends nothing when accessCode is absent or empty.
  void SendThirdLoginRequest(std::int32_t iThirdType, const HostString& accessCode,
                             const HostString& zemCode);
  // Sends nothing unless the SDK holds a credential for uid.
  void SendCreditLoginReq(std::uint64_t uid, const HostString& loginType);
  // Sends nothing when uid is 0 or token is absent or empty.
  void SendVQTicketLoginRequest(std::uint64_t uid, const HostString& token);
  // Sends nothing when mobile is absent or empty.
  void SendMobileLoginReq(const HostString& mobile, const HostString& smsCode,
                          const HostString& authCode);
  void SendAnonymousRequest();
  // Sends nothing when otp, srcAppId or targetAppId is absent or empty.
  void LoginByOnceToken(std::uint64_t uid, const HostString& otp, const HostString& srcAppId,
                        const HostString& targetAppId);
  // Sends nothing when data is absent or empty.
  void LoginH5Data(const HostString& data);
  void Register(const HostString& sMobile, const HostString& sSmsCode, const HostString& sPassword);
  void RegisterSendSMS(const HostString& sMobile);
  void SendMobileSMS(const HostString& sMobile);
  // Sends nothing when data is absent or empty.
  void KickOff(std::uint64_t uri, const HostString& data);
  void Logout();

  // ---- Queries (empty string, or no TokenPair, when unbound) ---------------

  std::optional<TokenPair> GetOTP();
  HostString GetWebToken();
  HostString GetBindMobileWebUrl();
  HostString GetQUrlData();
  HostString GetAppCommonData(std::uint64_t uid);
  HostString GetH5InfoEx(std::uint64_t uid);
  // Empty, without asking the SDK, when any argument is absent or empty.
  HostString GetWebTokenUrl(const HostString& baseUrl, const HostString& busiId,
                            const HostString& domainList);
  HostString GetOnceLoginToken();
  HostString GetUnionId(std::uint64_t uid, const HostString& develperId);

  // What decided the latest initialisation; replaced whole by each one, so a
  // reader on any thread (a handler on an SDK thread) gets one complete result.
  InitResult LastInitResult() const;

  // Inside a call of this wrapper (see CallScope) an initialisation is refused
  // before it reads its arguments or touches the binding: then writes one debug
  // line, makes kRefusedInsideCallback the last result and returns true.
  bool RefuseInitialisationInsideOwnCall();

  // Marks the calling thread as inside a call of this wrapper (a sink callback
  // or an entry point) for the scope's life. Dispose and the initialisations
  // are refused inside one, as they would free what the call stands on.
  class CallScope {
   public:
    explicit CallScope(const WrapperCore& wrapper);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    friend class WrapperCore;
    const WrapperCore* m_wrapper;
    const CallScope* m_outer;
  };
  bool InsideOwnCall() const;

  // Where the bridge writes its debug lines.
  platform::ModuleSystem& DebugOutput() { return *m_modules; }

 public:
  // ---- Handlers, called only by the wrapper --------------------------------
  // One per event kind, with the C interface's handler types: texts go out as
  // pointer and count, valid during the call. A kind's texts are converted
  // only while its slot holds a handler. A handler's failed status ends the
  // delivery as HostHandlerFailure, contained by the sink or the entry point.

  HandlerSlot<zemlogin_ws_seted_handler> OnEventWSSeted;
  HandlerSlot<zemlogin_send_to_server_handler> OnSendToServer;
  HandlerSlot<zemlogin_anonymous_login_finish_handler> OnAnonymousLoginFinish;
  HandlerSlot<zemlogin_register_failed_handler> OnRegisterFailed;
  HandlerSlot<zemlogin_register_success_handler> OnRegisterSuccess;
  HandlerSlot<zemlogin_kick_off_handler> OnKickOff;
  HandlerSlot<zemlogin_login_failed_handler> OnLoginFailed;
  HandlerSlot<zemlogin_login_success_handler> OnLoginSuccess;
  HandlerSlot<zemlogin_send_sms_failed_handler> OnSendSmsFailed;
  HandlerSlot<zemlogin_jump_url_handler> OnJumpUrl;
  HandlerSlot<zemlogin_sdk_log_msg_handler> OnSDKLogMsg;

 private:
  bool Initialise(const HostString& versionStr, const HostString& qnappidStr,
                  const HostString& qnappkeyStr, bool isHome, bool isTestEnv, const bool* isUseWS);
  // Makes `result`, decided at `step` and summarised, the last result.
  void PublishInitResult(InitResult result, InitStep step);
  void DispatchNotification(const std::string& text);
  void OneVerify(const zemauth::LoginEvent& lpEvent);

  // The SDK object, or null when unbound. Read once per operation: the host's
  // Dispose may clear it while a handler on an SDK thread runs a query.
  ILoginProxy* BoundSdk() const { return m_zemLogin.load(); }

  std::shared_ptr<platform::ModuleSystem> m_modules;
  void* m_handle = nullptr;
  std::atomic<ILoginProxy*> m_zemLogin{nullptr};
  std::unique_ptr<ZEMWatcher> m_watcher;
  // Written by refused initialisations on SDK threads as well as by the host's.
  mutable std::mutex m_lastInitLock;
  InitResult m_lastInit;
};

}  // namespace ZemLogin

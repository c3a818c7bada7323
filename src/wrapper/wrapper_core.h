// WrapperCore: the bridge's implementation of one wrapper, behind the C
// interface (zemlogin.h); hosts reach it through that interface only.
//
// The wrapper loads the login SDK library found beside the bridge's own module,
// relays the SDK's packets to the host and back, turns the SDK's notifications
// into calls of the handlers below, and answers token and URL queries. Which
// requests end their failures quietly and which let them reach the caller is
// decided in wrapper/failure_policy.h; threads and teardown follow the contract
// written at the top of zemlogin/zemlogin.h. Each event kind has one handler
// slot, replaced safely on any thread at any time (see HandlerSlot); whoever
// replaced one can wait until no raise may still call the old handler.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "support/host_text.h"
#include "wrapper/handler_slot.h"
#include "wrapper/init_outcome.h"
#include "wrapper/one_time_password.h"
#include "wrapper/raise_grace.h"
#include "zemlogin/event_table.h"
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
  bool InitWrapper(const HostText& versionStr, const HostText& qnappidStr,
                   const HostText& qnappkeyStr, bool isHome, bool isTestEnv);
  // As InitWrapper, and calls SetUseAPPNetRequest(isUseWS) after Init.
  bool InitWrapperEx(const HostText& versionStr, const HostText& qnappidStr,
                     const HostText& qnappkeyStr, bool isHome, bool isTestEnv, bool isUseWS);
  // Releases the SDK object, then destroys the sink. The SDK library stays loaded.
  // Safe to call any number of times; the wrapper is unbound afterwards and may be
  // initialised again.
  void Dispose();

  // ---- Relay ---------------------------------------------------------------

  // Called by the sink: raises OnSendToServer(reqId, data as a host string).
  // A null `data` gives the empty string.
  void LoginSdkSendToServer(std::uint64_t reqId, const char* data);
  // Hands a server reply to the SDK (converted to ANSI). Ignored when unbound.
  void ServerSendToLoginSdk(std::uint64_t reqId, const HostText& data);
  // Tells the SDK the connection state (and SetTestEnv(true) with IsTestEnv), then
  // raises OnEventWSSeted(IsConnect). Ignored, with no event, when unbound.
  void SetCurrentNetStatus(bool IsConnect, std::int32_t NetType, const HostText& ServerHost,
                           bool IsTestEnv);
  // Passes the use-app-network switch to the SDK. Ignored when unbound.
  void SetUseAPPNetRequest(bool IsUse);
  // Called by the sink: raises OnSDKLogMsg with `data` up to its first NUL;
  // `length` is not used.
  void OnSDKLogCallback(const char* data, std::uint32_t length);
  // Called by the sink: dispatches one JSON notification (read up to its first
  // NUL; `length` is not used) to the events below. Unreadable text raises
  // nothing; a payload member of the wrong kind drops the notification and raises
  // one OnSDKLogMsg line naming the command and the member. A standard
  // exception ends it with one debug line; a handler's failure (and any other
  // kind) leaves it.
  void LoginSdkSendToApp(const char* data, std::uint32_t length);

  // ---- Requests (outcomes arrive later as events) --------------------------

  void SendLoginRequest(const HostText& user, const HostText& pwd);
  void SendLoginRequest(const HostText& user, const HostText& pwd, const HostText& userAction,
                        const HostText& lgnExtParamJson);
  // Sends nothing when accessCode is absent or empty.
  void SendThirdLoginRequest(std::int32_t iThirdType, const HostText& accessCode,
                             const HostText& zemCode);
  // Sends nothing unless the SDK holds a credential for uid.
  void SendCreditLoginReq(std::uint64_t uid, const HostText& loginType);
  // Sends nothing when uid is 0 or token is absent or empty.
  void SendVQTicketLoginRequest(std::uint64_t uid, const HostText& token);
  // Sends nothing when mobile is absent or empty.
  void SendMobileLoginReq(const HostText& mobile, const HostText& smsCode,
                          const HostText& authCode);
  void SendAnonymousRequest();
  // Sends nothing when otp, srcAppId or targetAppId is absent or empty.
  void LoginByOnceToken(std::uint64_t uid, const HostText& otp, const HostText& srcAppId,
                        const HostText& targetAppId);
  // Sends nothing when data is absent or empty.
  void LoginH5Data(const HostText& data);
  void Register(const HostText& sMobile, const HostText& sSmsCode, const HostText& sPassword);
  void RegisterSendSMS(const HostText& sMobile);
  void SendMobileSMS(const HostText& sMobile);
  // Sends nothing when data is absent or empty.
  void KickOff(std::uint64_t uri, const HostText& data);
  void Logout();

  // ---- Queries (empty string, or no password, when unbound) ---------------

  std::optional<OneTimePassword> GetOTP();
  HostText GetWebToken();
  HostText GetBindMobileWebUrl();
  HostText GetQUrlData();
  HostText GetAppCommonData(std::uint64_t uid);
  HostText GetH5InfoEx(std::uint64_t uid);
  // Empty, without asking the SDK, when any argument is absent or empty.
  HostText GetWebTokenUrl(const HostText& baseUrl, const HostText& busiId,
                          const HostText& domainList);
  HostText GetOnceLoginToken();
  HostText GetUnionId(std::uint64_t uid, const HostText& develperId);

  // What decided the latest initialisation; replaced whole by each one, so a
  // reader on any thread (a handler on an SDK thread) gets one complete result.
  InitOutcome LastInitResult() const;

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

 private:
  // The raises of the handlers below in progress; declared before them.
  RaiseGrace m_raises;

 public:
  // ---- Handlers, called only by the wrapper --------------------------------
  // One per event kind, with the C interface's handler types: texts go out as
  // pointer and count, valid during the call. A kind's texts are converted
  // only while its slot holds a handler. A handler's failed status ends the
  // delivery as HostHandlerFailure, recorded by the entry point the host called
  // or contained by the sink.

#define ZEMLOGIN_HANDLER_SLOT(Member, Name, cname, Subscriber, Arguments) \
  HandlerSlot<zemlogin_##cname##_handler> Member{m_raises};
  ZEMLOGIN_EVENT_TABLE(ZEMLOGIN_HANDLER_SLOT)
#undef ZEMLOGIN_HANDLER_SLOT

  // Called after replacing a handler: returns once no raise that may call the
  // handler replaced is still in progress. Returns at once inside a call of
  // this wrapper (a handler's raise would wait for itself) and when
  // replacements are set not to wait.
  void AwaitReplacedHandlers() const;
  // Whether AwaitReplacedHandlers waits (the default) or returns at once, for
  // layers whose user pointers outlive the wrapper and who replace handlers
  // under a lock their handlers may take.
  void SetReplacementWaits(bool waits) { m_replacementWaits.store(waits); }

 private:
  bool Initialise(const HostText& versionStr, const HostText& qnappidStr,
                  const HostText& qnappkeyStr, bool isHome, bool isTestEnv, const bool* isUseWS);
  // Makes `result`, decided at `step` and summarised, the last result.
  void PublishInitResult(InitOutcome result, InitStage step);
  void DispatchNotification(const char* text);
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
  InitOutcome m_lastInit;
  std::atomic<bool> m_replacementWaits{true};
};

}  // namespace ZemLogin

/// @file
/// @brief ZemLogin::LoginWrapper: the one object through which a C++ host drives account logins.
///
/// Header-only: this class is compiled by the host's compiler and holds only a
/// handle of the bridge's C interface (zemlogin/zemlogin.h), so the subscriber
/// lists, std::function and the host's exceptions all stay in the host's module.
///
/// The wrapper loads the login SDK library found beside the bridge's own module,
/// relays the SDK's packets to the host and back, turns the SDK's notifications
/// into the events below, and answers token and URL queries. A step of an
/// initialisation that fails answers false, and a notification that cannot be
/// read raises nothing. Any other call that the bridge or the SDK could not
/// complete throws in the host's own module (see Exceptions below).
///
/// Threads and teardown: the contract written in full at the top of
/// zemlogin/zemlogin.h holds unchanged, with subscribers for handlers,
/// InitWrapper and InitWrapperEx for the initialisations, and Dispose and the
/// destructor for disposal and destruction. The wrapper must not be destroyed
/// inside one of its own events.
///
/// Exceptions: where the bridge or the SDK fails inside a call, the call throws
/// std::bad_alloc when memory ran out and ZemLogin::Failure otherwise; nothing
/// is thrown across the bridge itself, the C interface reports the failure as
/// a value and this header throws it, after every call that can fail and in
/// the same way. Two kinds of call end a standard exception quietly instead:
/// the requests that say so (nothing more is sent) and the initialisations
/// (false, with LastInitResult naming the step); a failure of any other kind
/// (the SDK throwing an int, say) throws from them too. Dispose contains every
/// failure with one debug line. An exception thrown by a subscriber ends that
/// raise (later subscribers of the same raise are not called). Raised by the
/// host's own call (OnEventWSSeted inside SetCurrentNetStatus, and the events
/// of the sink's entry points LoginSdkSendToServer, OnSDKLogCallback and
/// LoginSdkSendToApp when the host calls them) it leaves that call, unchanged,
/// once the bridge has returned. Raised by the SDK (on the SDK's thread or
/// inside a call of the host's) it goes no further: the bridge writes one debug
/// line naming the callback, never the payload, and the SDK carries on.
///
/// The host developer's guide (docs/GUIDE.md) shows the lifecycle, the threading
/// rules and the login types, error codes and actions the events carry.
#pragma once

#include "zemlogin/cplusplus_version.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "zemlogin/event.h"
#include "zemlogin/event_table.h"
#include "zemlogin/events.h"
#include "zemlogin/failure.h"
#include "zemlogin/host_string.h"
#include "zemlogin/init_result.h"
#include "zemlogin/reused_text.h"
#include "zemlogin/subscription_lock.h"
#include "zemlogin/third_login_type.h"
#include "zemlogin/token_pair.h"
#include "zemlogin/zemlogin.h"

namespace ZemLogin {
namespace detail {

inline const zemlogin_char16* Data(const HostString& text) { return text ? text->data() : nullptr; }
inline std::size_t Size(const HostString& text) { return text ? text->size() : 0; }

// A handler's argument: null is absent.
inline HostString In(const zemlogin_char16* text, std::size_t length) {
  if (!text) return std::nullopt;
  return std::u16string(text, length);
}

// Takes over a string a query returned; null (a failed query, which the
// caller then throws, or no memory for a result's text) reads as the empty
// string.
inline HostString Take(zemlogin_char16* text, std::size_t length) {
  struct Freed {
    zemlogin_char16* text;
    ~Freed() { zemlogin_string_free(text); }
  } freed{text};
  if (!text) return std::u16string();
  return std::u16string(text, length);
}

// The exception a subscriber threw during a raise of the host's own call,
// kept in the host's module while the bridge returns, then thrown again from
// that call. One per call in progress on this thread, innermost first, so that
// a subscriber may make such a call itself.
class KeptException {
 public:
  explicit KeptException(const void* wrapper) : m_wrapper(wrapper), m_outer(s_innermost) {
    s_innermost = this;
  }
  ~KeptException() { s_innermost = m_outer; }
  KeptException(const KeptException&) = delete;
  KeptException& operator=(const KeptException&) = delete;

  // Right after the C call: throws how it ended, as it recorded on this thread.
  // A handler it raised itself that failed is what its subscriber threw, kept
  // here; memory is std::bad_alloc, the rest Failure. A subscriber's exception
  // whose raise came from the SDK (the sink contains it) is not the call's.
  void ThrowIfFailed() const {
    zemlogin_failure failure{};
    const std::int32_t kind = zemlogin_get_last_failure(&failure);
    if (kind == ZEMLOGIN_FAILURE_NONE) return;
    if (kind == ZEMLOGIN_FAILURE_HANDLER && m_error) std::rethrow_exception(m_error);
    if (kind == ZEMLOGIN_FAILURE_OUT_OF_MEMORY) throw std::bad_alloc();
    throw Failure(std::string(failure.operation) + ": " + failure.message);
  }
  // Keeps the exception being handled for the call of `wrapper` in progress on
  // this thread; false (the exception is then only contained) without one.
  static bool Keep(const void* wrapper) noexcept {
    for (KeptException* call = s_innermost; call; call = call->m_outer) {
      if (call->m_wrapper == wrapper) {
        call->m_error = std::current_exception();
        return true;
      }
    }
    return false;
  }

 private:
  const void* m_wrapper;
  KeptException* m_outer;
  std::exception_ptr m_error;
  // A plain pointer: the thread has nothing to destroy at its exit.
  static inline thread_local KeptException* s_innermost = nullptr;
};

// Runs one raise for the bridge and turns what it throws into a status, so no
// exception reaches the bridge or the SDK. What a subscriber throws is also
// kept for the host's call of `wrapper` in progress on this thread, if any,
// which throws it again when the failed handler ended that call.
template <class Raise>
std::int32_t Contain(const void* wrapper, Raise&& raise) noexcept {
  try {
    raise();
    return ZEMLOGIN_HANDLED;
  } catch (const std::exception&) {
    KeptException::Keep(wrapper);
    return ZEMLOGIN_HANDLER_THREW_STD_EXCEPTION;
  } catch (...) {
    KeptException::Keep(wrapper);
    return ZEMLOGIN_HANDLER_FAILED;
  }
}

}  // namespace detail

/// The one object through which a C++ host drives account logins: see the
/// file's description for the rules on threads, lifetime and exceptions.
///
/// Strings in are converted to the ANSI code page before they reach the SDK; an
/// absent argument reaches it as an empty text unless a function says it sends
/// nothing then. Requests run on the caller's thread and report nothing; their
/// outcomes arrive later as events. Every operation of an unbound wrapper (not
/// initialised, or disposed) does nothing and answers empty.
class LoginWrapper {
 public:
  /// An unbound wrapper: nothing is loaded and every event list is empty.
  /// Throws std::bad_alloc when the bridge cannot allocate one.
  LoginWrapper() : LoginWrapper(zemlogin_create()) {}
  /// Runs the teardown (see Dispose). Must not run inside one of its own events,
  /// nor overlap any other call on this wrapper.
  ~LoginWrapper() { zemlogin_destroy(m_handle); }
  /// Not copyable: a wrapper is one binding to one SDK object.
  LoginWrapper(const LoginWrapper&) = delete;
  /// Not assignable.
  LoginWrapper& operator=(const LoginWrapper&) = delete;

  // ---- Lifecycle -----------------------------------------------------------

  /// Loads the SDK library beside the bridge's module, binds the SDK object,
  /// installs the callback sink and calls the SDK's Init(appid, appkey, "PC",
  /// version, isHome); with isTestEnv also SetTestEnv(true) afterwards.
  /// Returns Init's result, or false when an argument is absent or empty (nothing
  /// is loaded then), the library or its factory export is missing, or the factory
  /// returns null. A false Init still leaves the wrapper bound. Initialising a
  /// bound wrapper first tears the old binding down. Called from inside one of
  /// the wrapper's own events it is refused and returns false. Must not overlap
  /// other calls on this wrapper. LastInitResult says why it returned false. A
  /// standard exception (a failed allocation, say) answers false too; any other
  /// kind throws Failure, and what was bound before it stays bound.
  /// @param versionStr the host application's version, as the SDK records it
  /// @param qnappidStr the application id the SDK's operator issued
  /// @param qnappkeyStr the application key issued with it (never logged)
  /// @param isHome the SDK's home-edition switch, passed on unchanged
  /// @param isTestEnv true: the SDK's test environment
  bool InitWrapper(const HostString& versionStr, const HostString& qnappidStr,
                   const HostString& qnappkeyStr, bool isHome, bool isTestEnv) {
    return Checked([&] {
      return zemlogin_init_wrapper(m_handle, detail::Data(versionStr), detail::Size(versionStr),
                                   detail::Data(qnappidStr), detail::Size(qnappidStr),
                                   detail::Data(qnappkeyStr), detail::Size(qnappkeyStr), isHome,
                                   isTestEnv) != 0;
    });
  }
  /// As InitWrapper, and calls SetUseAPPNetRequest(isUseWS) after Init: true
  /// tells the SDK that the host carries its packets over the host's own
  /// connection (the relay below).
  bool InitWrapperEx(const HostString& versionStr, const HostString& qnappidStr,
                     const HostString& qnappkeyStr, bool isHome, bool isTestEnv, bool isUseWS) {
    return Checked([&] {
      return zemlogin_init_wrapper_ex(m_handle, detail::Data(versionStr), detail::Size(versionStr),
                                      detail::Data(qnappidStr), detail::Size(qnappidStr),
                                      detail::Data(qnappkeyStr), detail::Size(qnappkeyStr), isHome,
                                      isTestEnv, isUseWS) != 0;
    });
  }
  /// What decided the latest InitWrapper/InitWrapperEx (the step, the library
  /// path tried, the platform's error and its text); reset by the next one. The
  /// initialisations themselves stay silent: ask this after a false result.
  /// Before any initialisation, or when the bridge runs out of memory, the
  /// step is InitStep::kNotRun and the texts are empty. Throws std::bad_alloc
  /// when the host's copy of a text cannot be made.
  InitResult LastInitResult() const {
    zemlogin_init_result raw{};
    zemlogin_get_last_init_result(m_handle, &raw);
    InitResult result;
    result.step = static_cast<InitStep>(raw.step);
    result.problem = static_cast<LibraryProblem>(raw.problem);
    result.bareName = raw.bareName != 0;
    result.libraryBits = raw.libraryBits;
    result.errorCode = raw.errorCode;
    result.path = *detail::Take(raw.path, raw.pathLength);
    result.errorText = *detail::Take(raw.errorText, raw.errorTextLength);
    result.summary = *detail::Take(raw.summary, raw.summaryLength);
    return result;
  }
  /// Releases the SDK object, then destroys the sink. The SDK library stays loaded.
  /// Safe to call any number of times; the wrapper is unbound afterwards and may be
  /// initialised again. Release waits for the SDK's callbacks in flight, so stop
  /// any thread of the host's that feeds the wrapper first. Called from inside one
  /// of the wrapper's own events it is refused (one debug line).
  void Dispose() { zemlogin_dispose(m_handle); }

  // ---- Relay ---------------------------------------------------------------

  /// What the sink does with an SDK packet: raises OnSendToServer(reqId, data as
  /// a host string, converted from ANSI) on the calling thread. A null `data`
  /// gives the empty string. Hosts do not need it; it is there for tests and
  /// for a host that stands in for the SDK. What a subscriber throws leaves this
  /// call unchanged.
  void LoginSdkSendToServer(std::uint64_t reqId, const char* data) {
    Checked([&] { zemlogin_login_sdk_send_to_server(m_handle, reqId, data); });
  }
  /// Hands a server reply to the SDK (converted to ANSI; an absent reply as an
  /// empty text) on the calling thread, typically the host's socket reader.
  /// `reqId` is the one of the request the reply answers, 0 for a push the server
  /// sends by itself. Ignored when unbound. ZemLogin::FromUtf8 turns the bytes
  /// of a socket into the host string.
  void ServerSendToLoginSdk(std::uint64_t reqId, const HostString& data) {
    Checked([&] {
      zemlogin_server_send_to_login_sdk(m_handle, reqId, detail::Data(data), detail::Size(data));
    });
  }
  /// Tells the SDK the connection state (and SetTestEnv(true) with IsTestEnv), then
  /// raises OnEventWSSeted(IsConnect) on the calling thread. Ignored, with no
  /// event, when unbound. An exception of a subscriber ends the raise and leaves
  /// this call unchanged once the bridge has returned; a failure of the SDK's
  /// call throws as the file's description says.
  /// @param IsConnect whether the host's connection to the server is up
  /// @param NetType the host's kind of network, passed to the SDK unchanged (the
  ///   bridge gives it no meaning; see the guide's table)
  /// @param ServerHost the server the connection goes to, as "host:port"
  /// @param IsTestEnv true: also switch the SDK to its test environment
  void SetCurrentNetStatus(bool IsConnect, std::int32_t NetType, const HostString& ServerHost,
                           bool IsTestEnv) {
    Checked([&] {
      zemlogin_set_current_net_status(m_handle, IsConnect, NetType, detail::Data(ServerHost),
                                      detail::Size(ServerHost), IsTestEnv);
    });
  }
  /// Passes the use-app-network switch to the SDK (true: the host carries the
  /// SDK's packets). Ignored when unbound.
  void SetUseAPPNetRequest(bool IsUse) {
    Checked([&] { zemlogin_set_use_app_net_request(m_handle, IsUse); });
  }
  /// What the sink does with an SDK log line: raises OnSDKLogMsg with `data` (ANSI)
  /// up to its first NUL on the calling thread; `length` is not used. What a
  /// subscriber throws leaves this call unchanged.
  void OnSDKLogCallback(const char* data, std::uint32_t length) {
    Checked([&] { zemlogin_on_sdk_log_callback(m_handle, data, length); });
  }
  /// What the sink does with a notification: dispatches one JSON text (read up to
  /// its first NUL; `length` is not used) to the events below, on the calling
  /// thread. Unreadable text raises nothing; a payload member of the wrong kind
  /// drops the notification and raises one OnSDKLogMsg line naming the command
  /// and the member; another standard exception inside ends the dispatch
  /// silently. What a subscriber throws leaves this call unchanged.
  void LoginSdkSendToApp(const char* data, std::uint32_t length) {
    Checked([&] { zemlogin_login_sdk_send_to_app(m_handle, data, length); });
  }

  // ---- Requests (outcomes arrive later as events) --------------------------
  // A failure of the bridge or the SDK throws (std::bad_alloc, Failure), except
  // a standard exception in the requests that say they end it quietly.

  // generated: requests begin (tools/codegen/generate.py, from src/wrapper/request_table.h)
  /// A user-name and password login (login type "UP_Login"). The SDK receives the
  /// SHA-1 digest of the password's ANSI bytes, never the password itself: a
  /// character the ANSI code page lacks counts as its default character ('?'),
  /// and the password ends at its first NUL, as before (existing accounts may
  /// depend on it). Absent strings count as empty. Ignored when unbound; the
  /// outcome arrives as OnLoginSuccess, OnLoginFailed or OnJumpUrl.
  void SendLoginRequest(const HostString& user, const HostString& pwd) {
    Checked([&] {
      zemlogin_send_login_request(m_handle, detail::Data(user), detail::Size(user),
                                  detail::Data(pwd), detail::Size(pwd));
    });
  }
  /// As SendLoginRequest(user, pwd), with the SDK's extended request:
  /// `userAction` (a tag of the host's, passed on as ANSI) and `lgnExtParamJson`
  /// (extra parameters as a JSON object text, passed on as ANSI). Absent strings
  /// count as empty.
  void SendLoginRequest(const HostString& user, const HostString& pwd, const HostString& userAction,
                        const HostString& lgnExtParamJson) {
    Checked([&] {
      zemlogin_send_login_request_ex(m_handle, detail::Data(user), detail::Size(user),
                                     detail::Data(pwd), detail::Size(pwd), detail::Data(userAction),
                                     detail::Size(userAction), detail::Data(lgnExtParamJson),
                                     detail::Size(lgnExtParamJson));
    });
  }
  /// A login through an outside provider (ThirdLoginType as a number, passed
  /// on unchanged) with the access code the provider gave the host. Sends
  /// nothing when accessCode is absent or empty, or when unbound; an absent
  /// zemCode reaches the SDK as an empty text.
  void SendThirdLoginRequest(std::int32_t iThirdType, const HostString& accessCode,
                             const HostString& zemCode) {
    Checked([&] {
      zemlogin_send_third_login_request(m_handle, iThirdType, detail::Data(accessCode),
                                        detail::Size(accessCode), detail::Data(zemCode),
                                        detail::Size(zemCode));
    });
  }
  /// A login with the credential the SDK stored for `uid` at an earlier login.
  /// Sends nothing unless the SDK holds one, or when unbound. An absent or
  /// empty `loginType` is sent as "UP_Login"; any other text is passed on. A
  /// standard exception inside ends it quietly; any other failure throws Failure.
  void SendCreditLoginReq(std::uint64_t uid, const HostString& loginType) {
    Checked([&] {
      zemlogin_send_credit_login_req(m_handle, uid, detail::Data(loginType),
                                     detail::Size(loginType));
    });
  }
  /// A login with a ticket (login type "VQ_Login"). Sends nothing when uid is 0
  /// or token is absent or empty, or when unbound.
  void SendVQTicketLoginRequest(std::uint64_t uid, const HostString& token) {
    Checked([&] {
      zemlogin_send_vq_ticket_login_request(m_handle, uid, detail::Data(token),
                                            detail::Size(token));
    });
  }
  /// A mobile-number login with the SMS code sent by SendMobileSMS (login type
  /// "Mobile_Login"); `authCode` is an extra verification code, empty when none.
  /// Sends nothing when mobile is absent or empty, or when unbound. A standard
  /// exception inside ends it quietly; any other failure throws Failure.
  void SendMobileLoginReq(const HostString& mobile, const HostString& smsCode,
                          const HostString& authCode) {
    Checked([&] {
      zemlogin_send_mobile_login_req(m_handle, detail::Data(mobile), detail::Size(mobile),
                                     detail::Data(smsCode), detail::Size(smsCode),
                                     detail::Data(authCode), detail::Size(authCode));
    });
  }
  /// An anonymous login (login type "Anonymou_Login", spelled as the SDK spells
  /// it); the outcome arrives as OnAnonymousLoginFinish. Ignored when unbound.
  void SendAnonymousRequest() {
    Checked([&] { zemlogin_send_anonymous_request(m_handle); });
  }
  /// A login with a once-token another application of the same account got
  /// (GetOnceLoginToken there), from application `srcAppId` into `targetAppId`.
  /// Sends nothing when otp, srcAppId or targetAppId is absent or empty, or
  /// when unbound.
  void LoginByOnceToken(std::uint64_t uid, const HostString& otp, const HostString& srcAppId,
                        const HostString& targetAppId) {
    Checked([&] {
      zemlogin_login_by_once_token(m_handle, uid, detail::Data(otp), detail::Size(otp),
                                   detail::Data(srcAppId), detail::Size(srcAppId),
                                   detail::Data(targetAppId), detail::Size(targetAppId));
    });
  }
  /// A QR or H5 login with the data the web page handed the host (login type
  /// "QR_Login"). Sends nothing when data is absent or empty, or when unbound.
  void LoginH5Data(const HostString& data) {
    Checked([&] { zemlogin_login_h5_data(m_handle, detail::Data(data), detail::Size(data)); });
  }
  /// Registers a new account for a mobile number with the SMS code sent by
  /// RegisterSendSMS. The SDK receives the SHA-1 digest of the password's ANSI
  /// bytes. A password holding a NUL or a character the ANSI code page lacks is
  /// refused first: OnRegisterFailed(description of the bridge's own, -3), on
  /// this thread, and what a subscriber throws then leaves this call. Absent strings count as
  /// empty. Ignored when unbound; the outcome arrives as OnRegisterSuccess or OnRegisterFailed. A
  /// standard exception inside ends it quietly; any other failure throws Failure.
  void Register(const HostString& sMobile, const HostString& sSmsCode,
                const HostString& sPassword) {
    Checked([&] {
      zemlogin_register(m_handle, detail::Data(sMobile), detail::Size(sMobile),
                        detail::Data(sSmsCode), detail::Size(sSmsCode), detail::Data(sPassword),
                        detail::Size(sPassword));
    });
  }
  /// Asks for an SMS code to register `sMobile` with. A failure arrives as
  /// OnSendSmsFailed. Ignored when unbound. A standard exception inside ends it
  /// quietly; any other failure throws Failure.
  void RegisterSendSMS(const HostString& sMobile) {
    Checked([&] {
      zemlogin_register_send_sms(m_handle, detail::Data(sMobile), detail::Size(sMobile));
    });
  }
  /// Asks for an SMS code to log in with `sMobile` (SendMobileLoginReq). A failure
  /// arrives as OnSendSmsFailed. Ignored when unbound. A standard exception
  /// inside ends it quietly; any other failure throws Failure.
  void SendMobileSMS(const HostString& sMobile) {
    Checked(
        [&] { zemlogin_send_mobile_sms(m_handle, detail::Data(sMobile), detail::Size(sMobile)); });
  }
  /// Ends the other sessions of an account: `uri` is the account's uid (the SDK
  /// names the argument so) and must be the account signed in on this wrapper;
  /// `data` is the tip text the other sessions receive
  /// with their OnKickOff. Sends nothing when data is absent or empty, or when
  /// unbound.
  void KickOff(std::uint64_t uri, const HostString& data) {
    Checked([&] { zemlogin_kick_off(m_handle, uri, detail::Data(data), detail::Size(data)); });
  }
  /// Signs the current account out. Ignored when unbound; nothing is raised. A
  /// standard exception inside ends it quietly; any other failure throws Failure.
  void Logout() {
    Checked([&] { zemlogin_logout(m_handle); });
  }
  // generated: requests end

  // ---- Queries (empty string, or no TokenPair, when unbound) ---------------
  // Each runs on the caller's thread. A failure of the bridge or the SDK throws
  // std::bad_alloc (memory, here or in the bridge) or Failure; the bridge's
  // copy of an answer is freed all the same. Answers come from the SDK in
  // ANSI; a text query returns a present string, empty when unbound or when the
  // SDK has no answer.

  /// The one-time password of the signed-in account; no TokenPair when unbound or
  /// when the SDK has none.
  std::optional<TokenPair> GetOTP() {
    zemlogin_token_pair pair{};
    bool present = false;
    HostString token = Checked([&] {
      present = zemlogin_get_otp(m_handle, &pair) != 0;
      return detail::Take(pair.token, pair.tokenLength);  // zeroed on a failure
    });
    if (!present) return std::nullopt;
    return TokenPair(pair.tokenType, std::move(token));
  }
  /// The token for the operator's web pages; empty when none.
  HostString GetWebToken() { return Text(zemlogin_get_web_token, m_handle); }
  /// The address of the web page that binds a mobile number to the account; empty when none.
  HostString GetBindMobileWebUrl() { return Text(zemlogin_get_bind_mobile_web_url, m_handle); }
  /// The SDK's URL data (its query with id 0 and no further arguments); empty when none.
  HostString GetQUrlData() { return Text(zemlogin_get_q_url_data, m_handle); }
  /// The SDK's common data of the application for account `uid` (a JSON text); empty when none.
  HostString GetAppCommonData(std::uint64_t uid) {
    return Text(zemlogin_get_app_common_data, m_handle, uid);
  }
  /// The H5 information of account `uid`: the same SDK call as GetAppCommonData.
  HostString GetH5InfoEx(std::uint64_t uid) { return Text(zemlogin_get_h5_info_ex, m_handle, uid); }
  /// A web address carrying the account's token: `baseUrl` with the business id
  /// `busiId`, valid for the domains of `domainList`. Empty, without asking the
  /// SDK, when any argument is absent or empty.
  HostString GetWebTokenUrl(const HostString& baseUrl, const HostString& busiId,
                            const HostString& domainList) {
    return Text(zemlogin_get_web_token_url, m_handle, detail::Data(baseUrl), detail::Size(baseUrl),
                detail::Data(busiId), detail::Size(busiId), detail::Data(domainList),
                detail::Size(domainList));
  }
  /// A once-token another application of this account can log in with
  /// (LoginByOnceToken there); at most 2048 characters; empty when none.
  HostString GetOnceLoginToken() { return Text(zemlogin_get_once_login_token, m_handle); }
  /// The account's union id for one developer: `uid` is the account,
  /// `develperId` the developer's id (kept as the SDK spells it). The same
  /// account has one union id per developer. Empty when none.
  HostString GetUnionId(std::uint64_t uid, const HostString& develperId) {
    return Text(zemlogin_get_union_id, m_handle, uid, detail::Data(develperId),
                detail::Size(develperId));
  }

 protected:
  /// A wrapper over `handle`, an unbound wrapper of the C interface that this
  /// object takes over and destroys with itself (a handle zemlogin_create made,
  /// or one the bridge's own tests build over a platform of their own). Throws
  /// std::bad_alloc when `handle` is null, the result of a failed
  /// zemlogin_create.
  explicit LoginWrapper(zemlogin_wrapper* handle) : m_handle(handle) {
    if (!m_handle) throw std::bad_alloc();
    // The handlers' user pointer is this object, which outlives the handle, and
    // the hooks replace handlers under m_subscriptionLock, which a subscriber
    // may take: replacing must not wait for raises in progress.
    zemlogin_set_replacement_waits(m_handle, 0);
  }

 private:
  // Serialises subscribing and unsubscribing; declared before the events that use it.
  SubscriptionLock m_subscriptionLock;
  // The strings log lines are copied into for OnSDKLogMsg, made before the
  // handle so that a failure to allocate them leaves nothing behind.
  detail::ThreadTexts m_logLines;
  // Declared before the events: their hooks install handlers on it.
  zemlogin_wrapper* const m_handle;

  // Every call of the bridge that records how it ended goes through here: runs
  // `call` and throws how it ended (see detail::KeptException), else returns
  // what it returned.
  template <class Call>
  auto Checked(Call&& call) -> decltype(call()) {
    const detail::KeptException kept(this);
    if constexpr (std::is_void_v<decltype(call())>) {
      call();
      kept.ThrowIfFailed();
    } else {
      auto result = call();
      kept.ThrowIfFailed();
      return result;
    }
  }

  template <class Query, class... Args>
  HostString Text(Query query, Args... args) {
    return Checked([&] {
      std::size_t length = 0;
      zemlogin_char16* const answer = query(args..., &length);  // null on a failure
      return detail::Take(answer, length);
    });
  }

  // The bridge calls one of these per event kind while the event has
  // subscribers; each raises the event's list in the host's module. What a
  // subscriber throws is kept for the host's call that raised it (see
  // detail::Contain), which throws it again.
  // clang-format off
  // generated: raises begin (from event_table.h, by tools/codegen/generate.py)
  static std::int32_t ZEMLOGIN_CALL RaiseWSSeted(void* self, std::int32_t connected) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnEventWSSeted.Raise(connected != 0);
    });
  }
  static std::int32_t ZEMLOGIN_CALL RaiseSendToServer(void* self, std::uint64_t requestId,
                                                      const zemlogin_char16* data,
                                                      std::size_t dataLength) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnSendToServer.Raise(requestId,
                                                             detail::In(data, dataLength));
    });
  }
  static std::int32_t ZEMLOGIN_CALL RaiseAnonymousLoginFinish(
      void* self, const zemlogin_char16* uid, std::size_t uidLength) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnAnonymousLoginFinish.Raise(detail::In(uid, uidLength));
    });
  }
  static std::int32_t ZEMLOGIN_CALL RaiseRegisterFailed(void* self, const zemlogin_char16* desc,
                                                        std::size_t descLength,
                                                        std::int32_t errorCode) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnRegisterFailed.Raise(detail::In(desc, descLength),
                                                               errorCode);
    });
  }
  static std::int32_t ZEMLOGIN_CALL RaiseRegisterSuccess(void* self, const zemlogin_char16* uid,
                                                         std::size_t uidLength) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnRegisterSuccess.Raise(detail::In(uid, uidLength));
    });
  }
  static std::int32_t ZEMLOGIN_CALL RaiseKickOff(
      void* self, const zemlogin_char16* uid, std::size_t uidLength, std::int32_t type,
      const zemlogin_char16* tipText, std::size_t tipTextLength) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnKickOff.Raise(detail::In(uid, uidLength), type,
                                                        detail::In(tipText, tipTextLength));
    });
  }
  static std::int32_t ZEMLOGIN_CALL RaiseLoginFailed(
      void* self, const zemlogin_char16* loginType, std::size_t loginTypeLength,
      const zemlogin_char16* description, std::size_t descriptionLength,
      std::int32_t errorCode) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnLoginFailed.Raise(
          detail::In(loginType, loginTypeLength), detail::In(description, descriptionLength),
          errorCode);
    });
  }
  static std::int32_t ZEMLOGIN_CALL RaiseLoginSuccess(
      void* self, const zemlogin_char16* loginType, std::size_t loginTypeLength,
      std::int32_t action, const zemlogin_char16* vqid, std::size_t vqidLength,
      const zemlogin_char16* passport, std::size_t passportLength, const zemlogin_char16* uid,
      std::size_t uidLength) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnLoginSuccess.Raise(
          detail::In(loginType, loginTypeLength), action, detail::In(vqid, vqidLength),
          detail::In(passport, passportLength), detail::In(uid, uidLength));
    });
  }
  static std::int32_t ZEMLOGIN_CALL RaiseSendSmsFailed(void* self, const zemlogin_char16* desc,
                                                       std::size_t descLength,
                                                       std::int32_t errorCode) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnSendSmsFailed.Raise(detail::In(desc, descLength),
                                                              errorCode);
    });
  }
  static std::int32_t ZEMLOGIN_CALL RaiseJumpUrl(
      void* self, const zemlogin_char16* loginType, std::size_t loginTypeLength,
      const zemlogin_char16* url, std::size_t urlLength) noexcept {
    return detail::Contain(self, [&] {
      static_cast<LoginWrapper*>(self)->OnJumpUrl.Raise(detail::In(loginType, loginTypeLength),
                                                        detail::In(url, urlLength));
    });
  }
  // generated: raises end
  // clang-format on
  static std::int32_t ZEMLOGIN_CALL RaiseSDKLogMsg(void* self, const zemlogin_char16* msg,
                                                   std::size_t msgLength) noexcept {
    return detail::Contain(self, [&] {
      // Log lines come often: copied without an allocation per line.
      LoginWrapper& wrapper = *static_cast<LoginWrapper*>(self);
      const detail::ReusedText line(wrapper.m_logLines, msg, msgLength);
      wrapper.OnSDKLogMsg.Raise(line.get());
    });
  }

  // The hook of one event: installs `raise` while the event has subscribers.
  template <class Handler, class Setter>
  std::function<void(bool)> Listen(Setter setter, Handler raise) {
    return [this, setter, raise](bool listening) {
      setter(m_handle, listening ? raise : nullptr, this);
    };
  }
  /// Per event of ZEMLOGIN_EVENT_TABLE, the private `<Member>Hook()`: the hook
  /// that installs `Raise<Name>` with the C interface's setter of that event.
  /// Undefined again right after use.
#define ZEMLOGIN_EVENT_HOOK(Member, Name, cname, Subscriber, Arguments)                      \
  std::function<void(bool)> Member##Hook() {                                                 \
    return Listen<zemlogin_##cname##_handler>(zemlogin_set_##cname##_handler, &Raise##Name); \
  }
  ZEMLOGIN_EVENT_TABLE(ZEMLOGIN_EVENT_HOOK)
#undef ZEMLOGIN_EVENT_HOOK

 public:
  // ---- Events, raised only by the wrapper ----------------------------------
  // Each is raised on the thread of the callback that caused it (an SDK thread,
  // or the host's own thread for SetCurrentNetStatus and the sink entry points
  // above). The bridge converts an event's arguments only while it has
  // subscribers. Texts are present unless stated; the guide's table lists the
  // login types, codes and actions.

  // clang-format off
  // generated: events begin (from event_table.h, by tools/codegen/generate.py)
  /// (bConnected): the connection state SetCurrentNetStatus passed on, raised
  /// inside that call; what a subscriber throws leaves it. The name is kept as
  /// the SDK's host interface spells it.
  Event<LoginWrapper, EventWSSeted> OnEventWSSeted{m_subscriptionLock, OnEventWSSetedHook()};
  /// (ReqId, Data): a packet the host sends to the server, with the request id
  /// to hand back with the reply (ServerSendToLoginSdk). ZemLogin::ToUtf8 gives
  /// its bytes.
  Event<LoginWrapper, EventLoginSendToServer> OnSendToServer{
      m_subscriptionLock, OnSendToServerHook()};
  /// (uid): an anonymous login finished: the uid the SDK reports, whatever its
  /// error code (empty when the notification held none).
  Event<LoginWrapper, EventAnonymousLoginFinish> OnAnonymousLoginFinish{
      m_subscriptionLock, OnAnonymousLoginFinishHook()};
  /// (desc, lErrorCode): a registration failed with the SDK's code, or -3 when
  /// the bridge refused the password.
  Event<LoginWrapper, EventRegisterFailed> OnRegisterFailed{
      m_subscriptionLock, OnRegisterFailedHook()};
  /// (uid): a registration succeeded; the new account's uid.
  Event<LoginWrapper, EventRegisterSuccess> OnRegisterSuccess{
      m_subscriptionLock, OnRegisterSuccessHook()};
  /// (uid, type, tipText): this session was ended by another (KickOff there);
  /// the SDK's kind of kick-off and the text to show. Not raised without a uid.
  Event<LoginWrapper, EventKickOff> OnKickOff{m_subscriptionLock, OnKickOffHook()};
  /// (loginType, description, lErrorCode): a login failed (action 1), with the
  /// SDK's code; -2 for a time-out, 12 for a notification without its payload.
  Event<LoginWrapper, EventLoginFailed> OnLoginFailed{m_subscriptionLock, OnLoginFailedHook()};
  /// (loginType, action, vqid, passport, uid): a login succeeded (action 0).
  Event<LoginWrapper, EventLoginSuccess> OnLoginSuccess{m_subscriptionLock, OnLoginSuccessHook()};
  /// (desc, lErrorCode): sending an SMS code failed (never raised for code 0).
  Event<LoginWrapper, EventSendSmsFailed> OnSendSmsFailed{
      m_subscriptionLock, OnSendSmsFailedHook()};
  /// (loginType, url): the login needs a step on a web page (action 6, or a
  /// secondary verification whose first strategy is a web check).
  Event<LoginWrapper, EventJumpUrl> OnJumpUrl{m_subscriptionLock, OnJumpUrlHook()};
  /// (msg): the SDK's own log lines, and the bridge's line for a dropped notification.
  Event<LoginWrapper, EventSDKLogMsg> OnSDKLogMsg{m_subscriptionLock, OnSDKLogMsgHook()};
  // generated: events end
  // clang-format on
};

}  // namespace ZemLogin

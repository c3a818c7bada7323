/** @file
 * @brief The bridge's C interface: the only thing Kelvara exports.
 *
 * Any compiler and any runtime can host the bridge through these functions:
 * only C types cross them, and no exception crosses them in either direction.
 * The C++ API (zemlogin/login_wrapper.h) is written over this header and is
 * compiled by the host's own compiler; the .NET binding calls the same
 * functions.
 *
 * Calling convention: every function and every handler type is ZEMLOGIN_CALL,
 * which is __cdecl on Windows (on 32-bit Windows the exported names are plain,
 * without decoration), and the platform's C convention elsewhere.
 *
 * Host strings cross as UTF-16 code units: a pointer and a count of units. A
 * null pointer is an absent string and an empty one is a non-null pointer with
 * a count of 0; the two stay different values (the count of an absent string
 * is not read). Texts are copied during the call; the bridge keeps no pointer.
 * A count above what any string can hold (a length of -1, say) is refused
 * before the text is read, as a standard exception: the call gives its empty
 * result and records the failure (see below); a call that ends standard
 * exceptions quietly ends so, recording none.
 *
 * Strings returned by queries are allocated by the bridge, end with a NUL unit
 * after their `length` units, and are freed by the caller with
 * zemlogin_string_free, and only with it. That is the one ownership rule for
 * every text the bridge hands out, except the arguments of handlers (valid
 * during the call only) and the version text (a constant).
 *
 * Failures: every function that can fail records how it ended in the calling
 * thread's last failure, and returns its empty result when it failed: see
 * zemlogin_get_last_failure. A standard exception ends the requests marked
 * "Caught" quietly and makes an initialisation answer 0, recording none; a
 * notification that cannot be read raises nothing. A null wrapper handle is
 * accepted everywhere and does nothing.
 *
 * Threads: operations run on the caller's thread and call the SDK there. The
 * SDK calls back on threads of its own choosing, and handlers run on that
 * thread before control returns to the SDK; a handler raised by a call of the
 * host's (zemlogin_set_current_net_status, the sink's entry points) runs on the
 * caller's thread. Installing and removing handlers
 * is safe at any time from any thread; a raise already in progress may still
 * call the handler it started with. Initialisation, disposal and destruction
 * must not overlap other calls on the same wrapper. Once zemlogin_dispose
 * returns, the SDK no longer calls back until the wrapper is initialised again;
 * once zemlogin_destroy returns, no handler of that wrapper is called again.
 *
 * Teardown: the SDK's Release is the barrier. zemlogin_dispose returns only
 * after Release has returned, which waits for callbacks in flight on the SDK's
 * threads; a handler that blocks on the disposing thread therefore deadlocks
 * it. A handler may call the wrapper's requests, queries and relay operations,
 * but disposal, initialisation and destruction from inside the same wrapper's
 * handler (or any call of it) are refused with one debug line: dispose does
 * nothing, an initialisation returns 0 whatever its arguments (step
 * ZEMLOGIN_INIT_REFUSED_INSIDE_CALLBACK, decided before anything else) and
 * destroy removes every handler and leaves the handle allocated. If the
 * SDK's Release fails, the sink is kept alive for good, cut off from the
 * wrapper, since the SDK object may still call it.
 */
#ifndef ZEMLOGIN_ZEMLOGIN_H
#define ZEMLOGIN_ZEMLOGIN_H

#include <stddef.h>
#include <stdint.h>

/** @def ZEMLOGIN_CALL
 * The calling convention of every function and handler type: __cdecl on
 * Windows (32-bit too), the platform's C convention elsewhere.
 */
#if defined(_WIN32)
#define ZEMLOGIN_CALL __cdecl
#else
#define ZEMLOGIN_CALL
#endif

/** @def ZEMLOGIN_C_API
 * Marks the exported functions: dllimport for a Windows host, dllexport while
 * the bridge is built, default visibility elsewhere, nothing with
 * ZEMLOGIN_STATIC (the bridge's own white-box tests).
 */
#if defined(ZEMLOGIN_STATIC)
#define ZEMLOGIN_C_API
#elif defined(_WIN32)
#if defined(ZEMLOGIN_BUILDING_LIBRARY)
#define ZEMLOGIN_C_API __declspec(dllexport)
#else
#define ZEMLOGIN_C_API __declspec(dllimport)
#endif
#else
#define ZEMLOGIN_C_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
/** The same 16-bit code units, under the type C++ hosts hold them in. */
typedef char16_t zemlogin_char16;
#else
typedef uint16_t zemlogin_char16;
#endif

/** One wrapper: the binding to one SDK object. Opaque. */
typedef struct zemlogin_wrapper zemlogin_wrapper;

/* ---- Failures that reach the caller ------------------------------------------
 * Every request, query, relay function, initialisation and sink entry point
 * (the functions marked "Reports its failures", and every query) records, as
 * it returns, how it ended in the calling thread's last failure:
 * ZEMLOGIN_FAILURE_NONE when it ran through (a null handle, an unbound wrapper,
 * a request that sends nothing and one that ended quietly included), else the
 * kind of failure, with its empty result (a query answers null,
 * zemlogin_get_otp 0, an initialisation 0). So no caller reads a failure left
 * over from an earlier call. Only the functions that cannot fail leave the
 * record alone: zemlogin_get_last_failure, zemlogin_get_version,
 * zemlogin_get_last_init_result, the zemlogin_set_..._handler functions,
 * zemlogin_set_replacement_waits, zemlogin_create, zemlogin_destroy, zemlogin_dispose (which
 * contains its failures with one debug line, as it runs inside the host's destructors) and
 * zemlogin_string_free. Read the record right after the call, on the same
 * thread; calls a handler makes inside the call are over by then. No debug
 * line is written for a failure recorded so.
 *
 * A host language maps the kinds to its own: out of memory to its allocation
 * failure (std::bad_alloc, OutOfMemoryException), the others to an error of
 * the bridge carrying "<operation>: <message>". ZEMLOGIN_FAILURE_HANDLER comes
 * only from the functions that raise a handler on the calling thread
 * themselves (zemlogin_set_current_net_status, the sink's entry points
 * zemlogin_login_sdk_send_to_server, zemlogin_on_sdk_log_callback and
 * zemlogin_login_sdk_send_to_app, and zemlogin_register when it refuses a
 * password): a host that keeps the exception its handler caught raises that
 * one again instead. A handler's failure on a callback of the SDK is contained
 * at the sink (one debug line) and never recorded. */

/** The call ran through. */
#define ZEMLOGIN_FAILURE_NONE 0
/** Memory ran out, in the bridge or in the SDK (a std::bad_alloc). */
#define ZEMLOGIN_FAILURE_OUT_OF_MEMORY 1
/** Any other exception, of the SDK or of the bridge. */
#define ZEMLOGIN_FAILURE_OTHER 2
/** A handler raised by the call itself returned a status other than ZEMLOGIN_HANDLED. */
#define ZEMLOGIN_FAILURE_HANDLER 3

/** How the latest call that reports its failures ended on this thread. Both
 * texts are ASCII constants of the bridge, never freed, empty with
 * ZEMLOGIN_FAILURE_NONE; they never carry an argument, an answer or the text of
 * the exception, which may hold what the call handled. */
typedef struct zemlogin_failure {
  int32_t kind;          /**< ZEMLOGIN_FAILURE_* */
  const char* operation; /**< the function that failed, "zemlogin_get_web_token" */
  const char* message;   /**< one English sentence of the bridge's own */
} zemlogin_failure;

/** Returns the kind of the calling thread's last failure and, when `failure` is
 * not null, fills it; ZEMLOGIN_FAILURE_NONE before any such call on the thread.
 * Reads only: the record stays until the next call that reports its failures. */
ZEMLOGIN_C_API int32_t ZEMLOGIN_CALL zemlogin_get_last_failure(zemlogin_failure* failure);

/* ---- Version --------------------------------------------------------------- */

/** Stores the library's version numbers through the pointers that are not null
 * and returns the version as text ("1.0.0"), a constant that is never freed. */
ZEMLOGIN_C_API const char* ZEMLOGIN_CALL zemlogin_get_version(int32_t* major, int32_t* minor,
                                                              int32_t* patch);

/* ---- Lifetime and initialisation ------------------------------------------- */

/** A new, unbound wrapper: nothing is loaded and no handler is installed.
 * Null only when memory runs out. */
ZEMLOGIN_C_API zemlogin_wrapper* ZEMLOGIN_CALL zemlogin_create(void);
/** Runs the teardown (as zemlogin_dispose) and frees the wrapper. Must not be
 * called from inside one of its handlers. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_destroy(zemlogin_wrapper* wrapper);

/** Loads the SDK library beside the bridge's module, binds the SDK object,
 * installs the callback sink and calls the SDK's Init(appid, appkey, "PC",
 * version, isHome); with isTestEnv also SetTestEnv(true). Returns 1 with Init's
 * success, else 0: an absent or empty argument (nothing is loaded then), the
 * library or its factory export missing, a null factory result, or Init false
 * (the wrapper then stays bound). Initialising a bound wrapper first tears the
 * old binding down. Integer flags are true when non-zero. A standard exception
 * answers 0 too; a failure of any other kind answers 0 and is recorded, with
 * what was bound before it left bound. Reports its failures. */
ZEMLOGIN_C_API int32_t ZEMLOGIN_CALL zemlogin_init_wrapper(
    zemlogin_wrapper* wrapper, const zemlogin_char16* version, size_t versionLength,
    const zemlogin_char16* appId, size_t appIdLength, const zemlogin_char16* appKey,
    size_t appKeyLength, int32_t isHome, int32_t isTestEnv);
/** As zemlogin_init_wrapper, then SetUseAPPNetRequest(isUseWS) after Init.
 * Reports its failures as it does. */
ZEMLOGIN_C_API int32_t ZEMLOGIN_CALL zemlogin_init_wrapper_ex(
    zemlogin_wrapper* wrapper, const zemlogin_char16* version, size_t versionLength,
    const zemlogin_char16* appId, size_t appIdLength, const zemlogin_char16* appKey,
    size_t appKeyLength, int32_t isHome, int32_t isTestEnv, int32_t isUseWS);
/* ---- Why initialisation failed ---------------------------------------------
 * The initialisations keep their plain result; a host that wants to know why
 * asks afterwards. Valid after each initialisation, replaced whole by the next
 * one (a refused one too); safe to read on any thread, inside a handler too. */

/* The step that decided the outcome. */
#define ZEMLOGIN_INIT_NOT_RUN 0               /**< no initialisation yet */
#define ZEMLOGIN_INIT_ARGUMENT_MISSING 1      /**< version, app id or key absent or empty */
#define ZEMLOGIN_INIT_LIBRARY_NOT_LOADED 2    /**< see the library problem */
#define ZEMLOGIN_INIT_FACTORY_MISSING 3       /**< the library lacks GetIQN_PROXY_ZEMLogin */
#define ZEMLOGIN_INIT_FACTORY_RETURNED_NULL 4 /**< the SDK's factory returned no object */
#define ZEMLOGIN_INIT_SDK_INIT_FALSE 5        /**< the SDK's Init returned false; still bound */
#define ZEMLOGIN_INIT_SUCCEEDED 6             /**< Init returned true */
#define ZEMLOGIN_INIT_FAILED_UNEXPECTEDLY \
  7 /**< an exception ended it; the summary says which step */
#define ZEMLOGIN_INIT_REFUSED_INSIDE_CALLBACK \
  8 /**< called from inside the wrapper's own callback */

/* Why the library did not load (with ZEMLOGIN_INIT_LIBRARY_NOT_LOADED). */
#define ZEMLOGIN_LIBRARY_OK 0                 /**< the library loaded, or no load was tried */
#define ZEMLOGIN_LIBRARY_NOT_FOUND 1          /**< no file at the path */
#define ZEMLOGIN_LIBRARY_NOT_A_LIBRARY 2      /**< a file, but not a library */
#define ZEMLOGIN_LIBRARY_OTHER_BITNESS 3      /**< 64-bit beside a 32-bit bridge, or the reverse */
#define ZEMLOGIN_LIBRARY_DEPENDENCY_MISSING 4 /**< the library is there; one it needs is not */
#define ZEMLOGIN_LIBRARY_OTHER 5              /**< see the error code and text */

/** What decided the latest initialisation, filled by zemlogin_get_last_init_result. */
typedef struct zemlogin_init_result {
  int32_t step;        /**< ZEMLOGIN_INIT_* */
  int32_t problem;     /**< ZEMLOGIN_LIBRARY_* */
  int32_t bareName;    /**< 1: the bridge's own module was not found; the bare name was tried */
  int32_t libraryBits; /**< 32 or 64 when the load failed on a library image of that bitness */
  uint32_t errorCode;  /**< the platform's error of the failing call: GetLastError on
                           Windows; 0 for none, and on POSIX, whose loader has none */
  /** Each freed with zemlogin_string_free; empty rather than null. */
  zemlogin_char16* path;      /**< the library path tried; empty before any load */
  size_t pathLength;          /**< the units of path */
  zemlogin_char16* errorText; /**< the platform's text for the error (FormatMessageW, dlerror) */
  size_t errorTextLength;     /**< the units of errorText */
  zemlogin_char16* summary;   /**< one English sentence of the bridge's own */
  size_t summaryLength;       /**< the units of summary */
} zemlogin_init_result;       /**< What decided the latest initialisation. */

/** Fills `result` and returns its step; returns ZEMLOGIN_INIT_NOT_RUN with
 * `result` zeroed for a null handle, a null `result` or no memory. Holds no
 * secret: the application key never appears in it. */
ZEMLOGIN_C_API int32_t ZEMLOGIN_CALL zemlogin_get_last_init_result(zemlogin_wrapper* wrapper,
                                                                   zemlogin_init_result* result);

/** Releases the SDK object, then destroys the sink; the SDK library stays
 * loaded. Safe any number of times; the wrapper may be initialised again. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_dispose(zemlogin_wrapper* wrapper);

/* ---- Relay ------------------------------------------------------------------ */

/** What the sink does with a packet of the SDK: raises the send-to-server
 * handler with the ANSI text `data` (up to its NUL; null gives the empty
 * string). Reports its failures: a handler status other than ZEMLOGIN_HANDLED
 * is ZEMLOGIN_FAILURE_HANDLER. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_login_sdk_send_to_server(zemlogin_wrapper* wrapper,
                                                                    uint64_t requestId,
                                                                    const char* data);
/** Hands a server reply to the SDK, converted to ANSI. Ignored when unbound.
 * Reports its failures. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_server_send_to_login_sdk(zemlogin_wrapper* wrapper,
                                                                    uint64_t requestId,
                                                                    const zemlogin_char16* data,
                                                                    size_t dataLength);
/** Tells the SDK the connection state (and SetTestEnv(true) with isTestEnv),
 * then raises the ws-seted handler with isConnect, on the calling thread.
 * Ignored, with no event, when unbound. Reports its failures; a handler status
 * other than ZEMLOGIN_HANDLED is ZEMLOGIN_FAILURE_HANDLER. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_current_net_status(
    zemlogin_wrapper* wrapper, int32_t isConnect, int32_t netType,
    const zemlogin_char16* serverHost, size_t serverHostLength, int32_t isTestEnv);
/** Passes the use-app-network switch to the SDK. Ignored when unbound. Reports
 * its failures. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_use_app_net_request(zemlogin_wrapper* wrapper,
                                                                   int32_t isUse);
/** What the sink does with an SDK log line: raises the SDK-log handler with the
 * ANSI text `data` up to its first NUL; `length` is not used. Reports its
 * failures, as zemlogin_login_sdk_send_to_server. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_on_sdk_log_callback(zemlogin_wrapper* wrapper,
                                                               const char* data, uint32_t length);
/** What the sink does with a notification: dispatches one JSON text (up to its
 * first NUL; `length` is not used) to the handlers. Unreadable text raises
 * nothing; a payload member of the wrong kind drops the notification and
 * raises one SDK-log line naming the command and the member. Reports its
 * failures, as zemlogin_login_sdk_send_to_server; a standard exception inside
 * the dispatch ends it silently. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_login_sdk_send_to_app(zemlogin_wrapper* wrapper,
                                                                 const char* data, uint32_t length);

/* ---- Requests (outcomes arrive later through the handlers) -----------------
 * Each reports its failures; where marked "Caught", a standard exception ends
 * it quietly instead: nothing more is sent and none is recorded. */

/** The password is replaced by the SHA-1 digest of its ANSI bytes: a character
 * the code page lacks counts as its default character ('?'), and the text ends
 * at its first NUL, as existing accounts may have been made that way. Reports
 * its failures. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_send_login_request(zemlogin_wrapper* wrapper,
                                                              const zemlogin_char16* user,
                                                              size_t userLength,
                                                              const zemlogin_char16* pwd,
                                                              size_t pwdLength);
/** As zemlogin_send_login_request, with the SDK's extended request: userAction
 * (a tag of the host's) and lgnExtParamJson (extra parameters as a JSON object
 * text), both passed on as ANSI; absent counts as empty. Reports its failures.
 */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_send_login_request_ex(
    zemlogin_wrapper* wrapper, const zemlogin_char16* user, size_t userLength,
    const zemlogin_char16* pwd, size_t pwdLength, const zemlogin_char16* userAction,
    size_t userActionLength, const zemlogin_char16* lgnExtParamJson, size_t lgnExtParamJsonLength);
/** Sends nothing when accessCode is absent or empty. Reports its failures. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_send_third_login_request(
    zemlogin_wrapper* wrapper, int32_t thirdType, const zemlogin_char16* accessCode,
    size_t accessCodeLength, const zemlogin_char16* zemCode, size_t zemCodeLength);
/** Sends nothing unless the SDK holds a credential for uid. Caught. Reports its
 * failures of any other kind. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_send_credit_login_req(zemlogin_wrapper* wrapper,
                                                                 uint64_t uid,
                                                                 const zemlogin_char16* loginType,
                                                                 size_t loginTypeLength);
/** Sends nothing when uid is 0 or token is absent or empty. Reports its failures. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_send_vq_ticket_login_request(
    zemlogin_wrapper* wrapper, uint64_t uid, const zemlogin_char16* token, size_t tokenLength);
/** Sends nothing when mobile is absent or empty. Caught. Reports its
 * failures of any other kind. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_send_mobile_login_req(
    zemlogin_wrapper* wrapper, const zemlogin_char16* mobile, size_t mobileLength,
    const zemlogin_char16* smsCode, size_t smsCodeLength, const zemlogin_char16* authCode,
    size_t authCodeLength);
/** An anonymous login (login type "Anonymou_Login"); its outcome is the
 * anonymous-login-finish handler's. Ignored when unbound. Reports its failures.
 */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_send_anonymous_request(zemlogin_wrapper* wrapper);
/** Sends nothing when otp, srcAppId or targetAppId is absent or empty. Reports
 * its failures. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_login_by_once_token(
    zemlogin_wrapper* wrapper, uint64_t uid, const zemlogin_char16* otp, size_t otpLength,
    const zemlogin_char16* srcAppId, size_t srcAppIdLength, const zemlogin_char16* targetAppId,
    size_t targetAppIdLength);
/** Sends nothing when data is absent or empty. Reports its failures. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_login_h5_data(zemlogin_wrapper* wrapper,
                                                         const zemlogin_char16* data,
                                                         size_t dataLength);
/** The password is replaced by the SHA-1 digest of its ANSI bytes. A password
 * holding a NUL, or a character the ANSI code page lacks, is refused before the
 * SDK is asked: the register-failed handler hears a description of the
 * bridge's own and the code -3, on the calling thread. Caught. Reports its
 * failures of any other kind. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL
zemlogin_register(zemlogin_wrapper* wrapper, const zemlogin_char16* mobile, size_t mobileLength,
                  const zemlogin_char16* smsCode, size_t smsCodeLength,
                  const zemlogin_char16* password, size_t passwordLength);
/** Asks for an SMS code to register `mobile` with; a failure reaches the
 * send-SMS-failed handler. Ignored when unbound. Caught. Reports
 * its failures of any other kind.
 */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_register_send_sms(zemlogin_wrapper* wrapper,
                                                             const zemlogin_char16* mobile,
                                                             size_t mobileLength);
/** Asks for an SMS code to log in with `mobile` (zemlogin_send_mobile_login_req);
 * a failure reaches the send-SMS-failed handler. Ignored when unbound. Caught. Reports
 * its failures of any other kind.
 */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_send_mobile_sms(zemlogin_wrapper* wrapper,
                                                           const zemlogin_char16* mobile,
                                                           size_t mobileLength);
/** Sends nothing when data is absent or empty. Reports its failures. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_kick_off(zemlogin_wrapper* wrapper, uint64_t uri,
                                                    const zemlogin_char16* data, size_t dataLength);
/** Signs the current account out. Ignored when unbound; no handler is called.
 * Caught. Reports its
 * failures of any other kind. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_logout(zemlogin_wrapper* wrapper);

/* ---- Queries ------------------------------------------------------------------
 * Each returns a string the caller frees with zemlogin_string_free, and stores
 * its length in units through `length` when that is not null. The text is
 * empty when unbound or when the SDK has no answer; null for a null handle and
 * on a failure. Each reports its failures (memory that ran out while the
 * answer was copied included). */

/** Frees a string returned by a query or held by a token pair; null is ignored. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_string_free(zemlogin_char16* text);

/** The one-time password. */
typedef struct zemlogin_token_pair {
  int32_t tokenType;      /**< the SDK's type number of the token, passed on unchanged */
  zemlogin_char16* token; /**< freed with zemlogin_string_free */
  size_t tokenLength;     /**< the units of token */
} zemlogin_token_pair;

/** Returns 1 and fills `pair` when the SDK has a one-time password, else
 * returns 0 and leaves `pair` zeroed (unbound, no record, `pair` null, or a
 * failure). */
ZEMLOGIN_C_API int32_t ZEMLOGIN_CALL zemlogin_get_otp(zemlogin_wrapper* wrapper,
                                                      zemlogin_token_pair* pair);
/** The token for the operator's web pages; empty when none. */
ZEMLOGIN_C_API zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_web_token(zemlogin_wrapper* wrapper,
                                                                     size_t* length);
/** The address of the page that binds a mobile number to the account; empty when none. */
ZEMLOGIN_C_API zemlogin_char16* ZEMLOGIN_CALL
zemlogin_get_bind_mobile_web_url(zemlogin_wrapper* wrapper, size_t* length);
/** The SDK's URL data (its query with id 0 and no further arguments); empty when none. */
ZEMLOGIN_C_API zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_q_url_data(zemlogin_wrapper* wrapper,
                                                                      size_t* length);
/** The application's common data for account `uid` (a JSON text); empty when none. */
ZEMLOGIN_C_API zemlogin_char16* ZEMLOGIN_CALL
zemlogin_get_app_common_data(zemlogin_wrapper* wrapper, uint64_t uid, size_t* length);
/** The H5 information of account `uid`: the same SDK call as zemlogin_get_app_common_data. */
ZEMLOGIN_C_API zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_h5_info_ex(zemlogin_wrapper* wrapper,
                                                                      uint64_t uid, size_t* length);
/** Empty, without asking the SDK, when any argument is absent or empty. */
ZEMLOGIN_C_API zemlogin_char16* ZEMLOGIN_CALL zemlogin_get_web_token_url(
    zemlogin_wrapper* wrapper, const zemlogin_char16* baseUrl, size_t baseUrlLength,
    const zemlogin_char16* busiId, size_t busiIdLength, const zemlogin_char16* domainList,
    size_t domainListLength, size_t* length);
/** A once-token another application of this account logs in with
 * (zemlogin_login_by_once_token); at most 2048 units; empty when none.
 */
ZEMLOGIN_C_API zemlogin_char16* ZEMLOGIN_CALL
zemlogin_get_once_login_token(zemlogin_wrapper* wrapper, size_t* length);
/** `develperId` is spelled as the SDK spells it. */
ZEMLOGIN_C_API zemlogin_char16* ZEMLOGIN_CALL
zemlogin_get_union_id(zemlogin_wrapper* wrapper, uint64_t uid, const zemlogin_char16* develperId,
                      size_t develperIdLength, size_t* length);

/* ---- Events ------------------------------------------------------------------
 * One handler per event kind: a function and a pointer handed back to it as
 * `user`. Installing replaces the kind's previous handler; a null function
 * removes it. The bridge converts an event's texts only while a handler is
 * installed. Text arguments are UTF-16 (pointer and count, null for an absent
 * text) and are valid during the call only.
 *
 * Replacing or removing a handler: once the setter has returned, the handler
 * it replaced is not running and is never called again, so the host may free
 * what its `user` pointed to. The setter waits for that: for the raises of
 * this wrapper in progress on other threads (never for raises that begin
 * after it), so it must not be called while holding a lock that a handler of
 * this wrapper may take. Inside a handler or callback of the same wrapper the
 * setter cannot wait for its own raise: it returns at once, later raises call
 * the new handler, and a raise already in progress on another thread may still
 * call the old one; replace it again outside the wrapper's calls (or destroy
 * the wrapper) before freeing what the old one uses.
 *
 * Each setter is safe on any thread at any time, and returns once the handler
 * it replaced can no longer be called (see "Replacing or removing a handler"
 * above). Each handler type names its event of the C++ API in parentheses
 * (OnEventWSSeted is spelled as the SDK's host interface spells it).
 *
 * A handler returns ZEMLOGIN_HANDLED. Any other value says it failed and ends
 * the dispatch of that callback. Raised by a function the host called (see
 * ZEMLOGIN_FAILURE_HANDLER), that function records the failure; raised by a
 * callback of the SDK, the bridge writes one debug line naming the callback
 * (never the payload) and nothing reaches the SDK. A handler must not let an
 * exception or a longjmp leave it. */

/** The handler did its work: the only status that is not a failure. */
#define ZEMLOGIN_HANDLED 0
/** The handler failed for a reason of its own. */
#define ZEMLOGIN_HANDLER_FAILED 1
/** The handler's C++ code threw a standard exception, which it contained. */
#define ZEMLOGIN_HANDLER_THREW_STD_EXCEPTION 2

/* Below each event's comment, its declarations are generated from its row of
 * event_table.h by tools/codegen/generate.py. */
/* clang-format off */
/** Called inside zemlogin_set_current_net_status, on the caller's thread, with
 * the connection state that call passed on: `connected` is 1 when connected,
 * 0 when not (OnEventWSSeted in the C++ API). */
/* generated: event ws_seted begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_ws_seted_handler)(void* user, int32_t connected);
/** Installs the zemlogin_ws_seted_handler above with the `user` pointer it is called with; a null
 * handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_ws_seted_handler(
    zemlogin_wrapper* wrapper, zemlogin_ws_seted_handler handler, void* user);
/* generated: event ws_seted end */
/** Called when the SDK has a packet for the server: `data` is the packet and
 * `requestId` the id the host hands back with the reply through
 * zemlogin_server_send_to_login_sdk (OnSendToServer). */
/* generated: event send_to_server begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_send_to_server_handler)(
    void* user, uint64_t requestId, const zemlogin_char16* data, size_t dataLength);
/** Installs the zemlogin_send_to_server_handler above with the `user` pointer it is called with;
 * a null handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_send_to_server_handler(
    zemlogin_wrapper* wrapper, zemlogin_send_to_server_handler handler, void* user);
/* generated: event send_to_server end */
/** Called when an anonymous login has finished, whatever its outcome: `uid` is
 * the uid the SDK reports, empty when its notification held none
 * (OnAnonymousLoginFinish). */
/* generated: event anonymous_login_finish begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_anonymous_login_finish_handler)(
    void* user, const zemlogin_char16* uid, size_t uidLength);
/** Installs the zemlogin_anonymous_login_finish_handler above with the `user` pointer it is
 * called with; a null handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_anonymous_login_finish_handler(
    zemlogin_wrapper* wrapper, zemlogin_anonymous_login_finish_handler handler, void* user);
/* generated: event anonymous_login_finish end */
/** Called when a registration has failed: `desc` describes why and `errorCode`
 * is the SDK's code, or -3 when the bridge refused the password before asking
 * the SDK (OnRegisterFailed). */
/* generated: event register_failed begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_register_failed_handler)(
    void* user, const zemlogin_char16* desc, size_t descLength, int32_t errorCode);
/** Installs the zemlogin_register_failed_handler above with the `user` pointer it is called with;
 * a null handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_register_failed_handler(
    zemlogin_wrapper* wrapper, zemlogin_register_failed_handler handler, void* user);
/* generated: event register_failed end */
/** Called when a registration has succeeded: `uid` is the new account's uid
 * (OnRegisterSuccess). */
/* generated: event register_success begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_register_success_handler)(
    void* user, const zemlogin_char16* uid, size_t uidLength);
/** Installs the zemlogin_register_success_handler above with the `user` pointer it is called
 * with; a null handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_register_success_handler(
    zemlogin_wrapper* wrapper, zemlogin_register_success_handler handler, void* user);
/* generated: event register_success end */
/** Called when another session has ended this one (a kick-off sent elsewhere):
 * `uid` is the account's uid, `type` the SDK's kind of kick-off and `tipText`
 * the text to show the user. Not called without a uid (OnKickOff). */
/* generated: event kick_off begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_kick_off_handler)(
    void* user, const zemlogin_char16* uid, size_t uidLength, int32_t type,
    const zemlogin_char16* tipText, size_t tipTextLength);
/** Installs the zemlogin_kick_off_handler above with the `user` pointer it is called with; a null
 * handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_kick_off_handler(
    zemlogin_wrapper* wrapper, zemlogin_kick_off_handler handler, void* user);
/* generated: event kick_off end */
/** Called when a login has failed: `loginType` names the kind of login,
 * `description` says why and `errorCode` is the SDK's code, -2 for a time-out
 * and 12 for a notification without its payload (OnLoginFailed). */
/* generated: event login_failed begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_login_failed_handler)(
    void* user, const zemlogin_char16* loginType, size_t loginTypeLength,
    const zemlogin_char16* description, size_t descriptionLength, int32_t errorCode);
/** Installs the zemlogin_login_failed_handler above with the `user` pointer it is called with; a
 * null handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_login_failed_handler(
    zemlogin_wrapper* wrapper, zemlogin_login_failed_handler handler, void* user);
/* generated: event login_failed end */
/** Called when a login has succeeded: `loginType` names the kind of login,
 * `action` is the SDK's login action, and `vqid`, `passport` and `uid` identify
 * the account now logged in (OnLoginSuccess). */
/* generated: event login_success begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_login_success_handler)(
    void* user, const zemlogin_char16* loginType, size_t loginTypeLength, int32_t action,
    const zemlogin_char16* vqid, size_t vqidLength, const zemlogin_char16* passport,
    size_t passportLength, const zemlogin_char16* uid, size_t uidLength);
/** Installs the zemlogin_login_success_handler above with the `user` pointer it is called with; a
 * null handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_login_success_handler(
    zemlogin_wrapper* wrapper, zemlogin_login_success_handler handler, void* user);
/* generated: event login_success end */
/** Called when sending an SMS code has failed: `desc` says why and `errorCode`
 * is the SDK's code, never 0 (OnSendSmsFailed). */
/* generated: event send_sms_failed begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_send_sms_failed_handler)(
    void* user, const zemlogin_char16* desc, size_t descLength, int32_t errorCode);
/** Installs the zemlogin_send_sms_failed_handler above with the `user` pointer it is called with;
 * a null handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_send_sms_failed_handler(
    zemlogin_wrapper* wrapper, zemlogin_send_sms_failed_handler handler, void* user);
/* generated: event send_sms_failed end */
/** Called when the login needs a step on a web page (a login action of 6, or a
 * secondary verification whose first strategy is a web check): `loginType`
 * names the kind of login and `url` the page to open (OnJumpUrl). */
/* generated: event jump_url begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_jump_url_handler)(
    void* user, const zemlogin_char16* loginType, size_t loginTypeLength,
    const zemlogin_char16* url, size_t urlLength);
/** Installs the zemlogin_jump_url_handler above with the `user` pointer it is called with; a null
 * handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_jump_url_handler(
    zemlogin_wrapper* wrapper, zemlogin_jump_url_handler handler, void* user);
/* generated: event jump_url end */
/** Called with each log line of the SDK's, and with the bridge's own line for a
 * notification it dropped: `msg` is the line (OnSDKLogMsg). */
/* generated: event sdk_log_msg begin */
typedef int32_t(ZEMLOGIN_CALL* zemlogin_sdk_log_msg_handler)(void* user, const zemlogin_char16* msg,
                                                             size_t msgLength);
/** Installs the zemlogin_sdk_log_msg_handler above with the `user` pointer it is called with; a
 * null handler removes it. */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_sdk_log_msg_handler(
    zemlogin_wrapper* wrapper, zemlogin_sdk_log_msg_handler handler, void* user);
/* generated: event sdk_log_msg end */
/* clang-format on */
/** With `waits` 0, this wrapper's zemlogin_set_..._handler functions return at
 * once, and a raise already in progress may still call the handler replaced;
 * with 1 (the default) they wait as described above. For layers whose `user`
 * pointer lives as long as the wrapper and who replace handlers while holding
 * a lock their handlers take (the C++ API and the .NET binding do). */
ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_replacement_waits(zemlogin_wrapper* wrapper,
                                                                 int32_t waits);

#ifdef __cplusplus
}
#endif

#endif /* ZEMLOGIN_ZEMLOGIN_H */

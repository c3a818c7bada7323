// How each call of the C interface ends when it fails: the one place this is
// decided. WrapperCore's requests and the C interface's entry points both take
// their row from the table below, so no call can end quietly on one side and
// report on the other; the C header's "Caught" and "Reports its failures"
// notes, the C++ API and the .NET binding describe what it says.
//
// Every call below records how it ended as the calling thread's last failure
// (zemlogin_get_last_failure): none when it ran through or ended quietly, else
// the kind of failure with the call's empty result. So no caller reads a
// failure left over from an earlier call, and the C++ API and the .NET binding
// check the record after every one of them in the same way.
//
// Quiet: the requests whose only outcome the host ever sees is the event that
// follows (credential and mobile logins, registration, the two SMS codes,
// logout), and the initialisations, whose false result says a step failed.
// A standard exception thrown while one is prepared or run ends it quietly
// (RunRequest inside WrapperCore, the entry point for what comes before):
// nothing further is sent and nothing is recorded. A failure of any other
// kind is not the host's to overlook: it is recorded.
//
// Reported: the other requests, every query, the relay calls and the sink's
// entry points when the host calls them itself, whose caller can act on a
// failure (retry a login, resend a packet) or has raised the handler that
// failed. Whatever ends them is recorded.
//
// Contained: the sink's callbacks on behalf of the SDK (ZEMWatcher, a packet
// or a log line on its way to the host from the SDK's thread). A failure must
// not travel back into the SDK, and no host caller is waiting for it: one
// debug line, nothing else.
//
// Outside the table: the calls that cannot fail leave the record alone (the
// readers, the handler setters, create, destroy and zemlogin_string_free);
// disposal contains its failures with one debug line, as it runs inside the
// host's destructors; a notification that cannot be read raises nothing.
#pragma once

#include <exception>
#include <utility>

namespace ZemLogin {

enum class OnFailure { kQuiet, kReported, kContained };

namespace failure_policy {

// Requests.
inline constexpr OnFailure kSendLoginRequest = OnFailure::kReported;
inline constexpr OnFailure kSendThirdLoginRequest = OnFailure::kReported;
inline constexpr OnFailure kSendCreditLoginReq = OnFailure::kQuiet;
inline constexpr OnFailure kSendVQTicketLoginRequest = OnFailure::kReported;
inline constexpr OnFailure kSendMobileLoginReq = OnFailure::kQuiet;
inline constexpr OnFailure kSendAnonymousRequest = OnFailure::kReported;
inline constexpr OnFailure kLoginByOnceToken = OnFailure::kReported;
inline constexpr OnFailure kLoginH5Data = OnFailure::kReported;
inline constexpr OnFailure kRegister = OnFailure::kQuiet;
inline constexpr OnFailure kRegisterSendSMS = OnFailure::kQuiet;
inline constexpr OnFailure kSendMobileSMS = OnFailure::kQuiet;
inline constexpr OnFailure kKickOff = OnFailure::kReported;
inline constexpr OnFailure kLogout = OnFailure::kQuiet;

// Queries: all of them, since an empty answer alone cannot say why.
inline constexpr OnFailure kQuery = OnFailure::kReported;

// Initialisation: false for a step that failed, as for a standard exception.
inline constexpr OnFailure kInitWrapper = OnFailure::kQuiet;

// The relay, and the sink's entry points called by the host.
inline constexpr OnFailure kServerSendToLoginSdk = OnFailure::kReported;
inline constexpr OnFailure kSetCurrentNetStatus = OnFailure::kReported;
inline constexpr OnFailure kSetUseAPPNetRequest = OnFailure::kReported;
inline constexpr OnFailure kLoginSdkSendToServer = OnFailure::kReported;
inline constexpr OnFailure kOnSDKLogCallback = OnFailure::kReported;
inline constexpr OnFailure kLoginSdkSendToApp = OnFailure::kReported;

// The same three called by the SDK, through the sink.
inline constexpr OnFailure kSinkCallback = OnFailure::kContained;

}  // namespace failure_policy

// Runs the body of a request under `policy` inside WrapperCore: a quiet
// request's standard exceptions end it here; everything else goes on to the
// entry point, which records it.
template <OnFailure policy, class Request>
void RunRequest(Request&& request) {
  if constexpr (policy == OnFailure::kQuiet) {
    try {
      std::forward<Request>(request)();
    } catch (const std::exception&) {
    }
  } else {
    std::forward<Request>(request)();
  }
}

}  // namespace ZemLogin

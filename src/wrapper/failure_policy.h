// How each request, query and relay call ends when it fails: the one place
// this is decided. WrapperCore's requests and the C interface's entry points
// both take their row from the table below, so no call can end quietly on one
// side and report on the other; the C header's "Caught" and "Reports its
// failures" notes, the C++ API and the .NET binding describe what it says.
//
// Quiet: the requests whose only outcome the host ever sees is the event that
// follows (credential and mobile logins, registration, the two SMS codes,
// logout). Hosts call them without expecting a failure back, so a standard
// exception thrown while one is prepared or sent ends it inside WrapperCore
// (RunRequest): nothing further is sent and nothing is reported. Any other
// exception is contained at the C interface with one debug line naming the
// entry point.
//
// Reported: the other requests, every query and the relay calls into the SDK,
// whose caller can act on a failure (retry a login, resend a packet). Nothing
// catches them inside WrapperCore; the entry point returns its empty result and
// records the failure as the calling thread's last failure
// (zemlogin_get_last_failure), which the C++ API and the .NET binding raise
// again as their own exceptions.
//
// Contained: the sink's entry points, which run on behalf of the SDK (a
// packet or a log line on its way to the host). A failure must not travel back
// into the SDK, and no host caller is waiting for it: one debug line, nothing
// else.
//
// Outside the table: initialisation answers 0 on any failure (the step it
// reached says why), disposal and destruction contain everything with one
// debug line, and a notification that cannot be read raises nothing.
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

// The relay.
inline constexpr OnFailure kServerSendToLoginSdk = OnFailure::kReported;
inline constexpr OnFailure kSetCurrentNetStatus = OnFailure::kReported;
inline constexpr OnFailure kSetUseAPPNetRequest = OnFailure::kReported;
inline constexpr OnFailure kLoginSdkSendToServer = OnFailure::kContained;
inline constexpr OnFailure kOnSDKLogCallback = OnFailure::kContained;
inline constexpr OnFailure kLoginSdkSendToApp = OnFailure::kContained;

}  // namespace failure_policy

// Runs the body of a request under `policy` inside WrapperCore: a quiet
// request's standard exceptions end it here; everything else goes on to the
// entry point.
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

// What each LoginWrapper command of the host does: one runner per operation.
#include "host/wrapper_commands.h"

#include <mutex>
#include <shared_mutex>

#include "common/utf16.h"
#include "host/arguments.h"
#include "host/host_text.h"

namespace zemhost {
namespace {

using ZemLogin::HostString;
using R = std::optional<zemtools::JsonLine>;

// Maps each command name to a runner that converts JSON arguments, calls one wrapper operation on
// the given session and may return a line to print. Operations with a direct answer build a
// "result" line, while requests return nothing, since what follows from them shows up as events
// the session records. Initialisation and disposal hold the session's lifecycle lock exclusively
// and ServerSendToLoginSdk holds it shared; the other runners take no lock. Runners index their
// arguments without checking them, so the caller must have matched them to a form first.
zemtools::JsonLine Result(Session& s, const char* name, const HostString& value) {
  return s.Line("result", name).Add("value", Utf8(value));
}

}  // namespace

// The table is built on the first call, which C++ makes thread-safe for a local static, and is not
// changed afterwards. The returned reference therefore stays valid, and lookups need no lock.
const std::map<std::string, WrapperRunner>& WrapperRunners() {
  static const std::map<std::string, WrapperRunner> table = {
      {"InitWrapper",
       [](Session& s, const Json::Value& a, int) -> R {
         bool ok;
         {
           // Waits for wrapper calls under the shared lock to finish and holds off new ones until
           // the SDK is set up. The inner block releases the lock before the result line is built,
           // which is why ok is declared outside it.
           std::unique_lock<std::shared_mutex> guard(s.Lifecycle());
           ok = s.Wrapper().InitWrapper(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]),
                                        a[3].asBool(), a[4].asBool());
         }
         return s.Line("result", "InitWrapper").Add("value", ok);
       }},
      {"InitWrapperEx",
       [](Session& s, const Json::Value& a, int) -> R {
         bool ok;
         {
           std::unique_lock<std::shared_mutex> guard(s.Lifecycle());
           // Same locking as InitWrapper; this form passes one more flag, read from a[5].
           ok = s.Wrapper().InitWrapperEx(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]),
                                          a[3].asBool(), a[4].asBool(), a[5].asBool());
         }
         return s.Line("result", "InitWrapperEx").Add("value", ok);
       }},
      {"Dispose",
       [](Session& s, const Json::Value&, int) -> R {
         // Dispose answers nothing; the line says whether an SDK was released.
         const bool released = s.Bound();
         {
           // Exclusive, so no reply from the link's thread can be inside the wrapper while it is
           // torn down.
           std::unique_lock<std::shared_mutex> guard(s.Lifecycle());
           s.Wrapper().Dispose();
         }
         // The value is the bound state read before the call, not an answer from Dispose: false
         // means there was no initialised SDK to release.
         return s.Line("result", "Dispose").Add("value", released);
       }},
      {"SendLoginRequest",
       [](Session& s, const Json::Value& a, int form) -> R {
         // Form 0 is the two-text overload; any other form number takes the four-text one, so a[2]
         // and a[3] must then be present.
         if (form == 0)
           s.Wrapper().SendLoginRequest(HostTextArg(a[0]), HostTextArg(a[1]));
         else
           s.Wrapper().SendLoginRequest(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]),
                                        HostTextArg(a[3]));
         // An empty optional means there is no result line to print. A login's outcome is seen
         // through the session's OnLoginSuccess and OnLoginFailed handlers.
         return std::nullopt;
       }},
      {"SendMobileSMS",
       [](Session& s, const Json::Value& a, int) -> R {
         // Session subscribes to OnSendSmsFailed but to no event for a successful send, so success
         // has no event line of its own.
         s.Wrapper().SendMobileSMS(HostTextArg(a[0]));
         return std::nullopt;
       }},
      {"SendMobileLoginReq",
       [](Session& s, const Json::Value& a, int) -> R {
         s.Wrapper().SendMobileLoginReq(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]));
         return std::nullopt;
       }},
      {"SendThirdLoginRequest",
       [](Session& s, const Json::Value& a, int) -> R {
         s.Wrapper().SendThirdLoginRequest(Int32Arg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]));
         return std::nullopt;
       }},
      {"SendCreditLoginReq",
       [](Session& s, const Json::Value& a, int) -> R {
         // The first argument is read as an unsigned 64-bit number, unlike the 32-bit one of
         // SendThirdLoginRequest.
         s.Wrapper().SendCreditLoginReq(UInt64Arg(a[0]), HostTextArg(a[1]));
         return std::nullopt;
       }},
      {"SendVQTicketLoginRequest",
       [](Session& s, const Json::Value& a, int) -> R {
         s.Wrapper().SendVQTicketLoginRequest(UInt64Arg(a[0]), HostTextArg(a[1]));
         return std::nullopt;
       }},
      {"LoginByOnceToken",
       [](Session& s, const Json::Value& a, int) -> R {
         s.Wrapper().LoginByOnceToken(UInt64Arg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]),
                                      HostTextArg(a[3]));
         return std::nullopt;
       }},
      {"LoginH5Data",
       [](Session& s, const Json::Value& a, int) -> R {
         s.Wrapper().LoginH5Data(HostTextArg(a[0]));
         return std::nullopt;
       }},
      {"SendAnonymousRequest",
       [](Session& s, const Json::Value&, int) -> R {
         s.Wrapper().SendAnonymousRequest();
         return std::nullopt;
       }},
      {"RegisterSendSMS",
       [](Session& s, const Json::Value& a, int) -> R {
         s.Wrapper().RegisterSendSMS(HostTextArg(a[0]));
         return std::nullopt;
       }},
      {"Register",
       [](Session& s, const Json::Value& a, int) -> R {
         s.Wrapper().Register(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2]));
         return std::nullopt;
       }},
      {"KickOff",
       [](Session& s, const Json::Value& a, int) -> R {
         s.Wrapper().KickOff(UInt64Arg(a[0]), HostTextArg(a[1]));
         return std::nullopt;
       }},
      {"Logout",
       [](Session& s, const Json::Value&, int) -> R {
         s.Wrapper().Logout();
         return std::nullopt;
       }},
      {"SetCurrentNetStatus",
       [](Session& s, const Json::Value& a, int) -> R {
         // Only tells the SDK about a network state. The session's own link and connected_ flag
         // stay as they are, so passing false here does not stop packets from being sent to the
         // server.
         s.Wrapper().SetCurrentNetStatus(a[0].asBool(), Int32Arg(a[1]), HostTextArg(a[2]),
                                         a[3].asBool());
         return std::nullopt;
       }},
      {"SetUseAPPNetRequest",
       [](Session& s, const Json::Value& a, int) -> R {
         s.Wrapper().SetUseAPPNetRequest(a[0].asBool());
         return std::nullopt;
       }},
      {"ServerSendToLoginSdk",
       [](Session& s, const Json::Value& a, int) -> R {
         // Shared, like the link's frame callback: a reply entered by hand may run beside a real
         // one, but not during initialisation or disposal.
         std::shared_lock<std::shared_mutex> guard(s.Lifecycle());
         s.Wrapper().ServerSendToLoginSdk(UInt64Arg(a[0]), HostTextArg(a[1]));
         return std::nullopt;
       }},
      {"LoginSdkSendToApp",
       [](Session& s, const Json::Value& a, int) -> R {
         // The text goes in as the SDK would hand it over: narrow bytes, here
         // the UTF-8 of the argument (the ANSI code page of a UTF-8 locale).
         if (a[0].isNull()) {
           // Keeps null apart from an empty text: null passes a null pointer and length 0, while
           // "" passes a valid pointer and length 0.
           s.Wrapper().LoginSdkSendToApp(nullptr, 0);
         } else {
           // The named string keeps the bytes alive for the whole call. The length counts bytes,
           // not characters, so "é" is passed with length 2.
           const std::string text = a[0].asString();
           s.Wrapper().LoginSdkSendToApp(text.c_str(), static_cast<std::uint32_t>(text.size()));
         }
         return std::nullopt;
       }},
      {"GetOTP",
       [](Session& s, const Json::Value&, int) -> R {
         const auto otp = s.Wrapper().GetOTP();
         zemtools::JsonLine line = s.Line("result", "GetOTP");
         // No token at all gives a null value, whereas a token whose sToken is null still gives an
         // object, with null in that member only.
         if (!otp) return line.AddNull("value");
         Json::Value pair(Json::objectValue);
         pair["TokenType"] = otp->TokenType;
         pair["sToken"] =
             otp->sToken ? Json::Value(zemtools::Utf16ToUtf8(*otp->sToken)) : Json::Value();
         return line.AddValue("value", pair);
       }},
      {"GetWebToken",
       [](Session& s, const Json::Value&, int) -> R {
         // The getter runs on the calling thread and its return value goes straight into the line,
         // so these queries answer at once instead of through an event.
         return Result(s, "GetWebToken", s.Wrapper().GetWebToken());
       }},
      {"GetBindMobileWebUrl",
       [](Session& s, const Json::Value&, int) -> R {
         return Result(s, "GetBindMobileWebUrl", s.Wrapper().GetBindMobileWebUrl());
       }},
      {"GetQUrlData",
       [](Session& s, const Json::Value&, int) -> R {
         return Result(s, "GetQUrlData", s.Wrapper().GetQUrlData());
       }},
      {"GetAppCommonData",
       [](Session& s, const Json::Value& a, int) -> R {
         return Result(s, "GetAppCommonData", s.Wrapper().GetAppCommonData(UInt64Arg(a[0])));
       }},
      {"GetH5InfoEx",
       [](Session& s, const Json::Value& a, int) -> R {
         return Result(s, "GetH5InfoEx", s.Wrapper().GetH5InfoEx(UInt64Arg(a[0])));
       }},
      {"GetWebTokenUrl",
       [](Session& s, const Json::Value& a, int) -> R {
         return Result(
             s, "GetWebTokenUrl",
             s.Wrapper().GetWebTokenUrl(HostTextArg(a[0]), HostTextArg(a[1]), HostTextArg(a[2])));
       }},
      {"GetOnceLoginToken",
       [](Session& s, const Json::Value&, int) -> R {
         return Result(s, "GetOnceLoginToken", s.Wrapper().GetOnceLoginToken());
       }},
      {"GetUnionId",
       [](Session& s, const Json::Value& a, int) -> R {
         return Result(s, "GetUnionId", s.Wrapper().GetUnionId(UInt64Arg(a[0]), HostTextArg(a[1])));
       }},
  };
  return table;
}

}  // namespace zemhost

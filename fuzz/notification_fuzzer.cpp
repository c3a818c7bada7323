// libFuzzer target: arbitrary bytes delivered as a notification through the
// SDK test double's sink (sdkdouble_send_to_app) to a wrapper bound to the
// double, with subscribers on every event. What the host hears is checked
// against an expectation worked out from the same text: the record as the
// second reading of notification_oracle.h gives it, and the dispatcher's rules
// restated below. Event, arguments and their order must be exactly those.
//
//   login result (1)   uiaction 0: LoginSuccess(context, 0, vqid, passport, uid);
//                      1: LoginFailed(context, description, errcode);
//                      2: JumpUrl(context, data) when the first next_verify
//                      strategy is 64 with data_type 4, else nothing;
//                      6: JumpUrl(context, description); any other: nothing
//   SMS result (2)     SendSmsFailed(description, errcode) when errcode != 0
//   anonymous (5)      AnonymousLoginFinish(uid)
//   time-out (6)       LoginFailed(context, description, -2)
//   register (9)       errcode 0: RegisterSuccess(uid), else RegisterFailed(description, errcode)
//   kick-off (102)     KickOff(uid, type, text) when the uid's bytes are not empty
//   every other text   nothing
//   a rejected member  no event; one log line naming the command and the member
// Texts the SDK writes in UTF-8 (description, passport, next_verify data, the
// kick-off's uid and text) and those in ANSI (the rest) reach the host up to
// their first NUL. Under a UTF-8 locale ANSI is UTF-8 and both are compared
// exactly with zemlogin/text.h's FromUtf8; under any other code page, ASCII
// texts are compared exactly and the others through the bridge's conversion
// (the text_conversion target checks that one).
//
// Each input then makes one request (the input as a host string, which the SDK
// must receive as its ANSI bytes) and one query (the input as the SDK's answer,
// which the host must get back as text), chosen by the input's length. Nothing
// may be contained at the boundary and no packet may leave.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if !defined(_WIN32)
#include <langinfo.h>
#include <locale.h>
#endif

#include "notification_oracle.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_abi.h"
#include "support/text_conversion.h"
#include "wrapper/fake_module_system.h"
#include "wrapper/injected_wrapper.h"
#include "zemlogin/text.h"

namespace {

using ZemLogin::HostString;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "notification_fuzzer: %s\n", what.c_str());
  std::abort();
}

// Whether the environment's locale (the bridge's ANSI code page on POSIX) is UTF-8.
// Windows: never assumed, so only ASCII texts are compared exactly there.
bool AnsiIsUtf8() {
#if defined(_WIN32)
  return false;
#else
  std::string codeset;
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    if (const char* name = nl_langinfo_l(CODESET, locale)) codeset = name;
    freelocale(locale);
  }
  std::string folded;
  for (char c : codeset) {
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return folded == "UTF8";
#endif
}

bool IsAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// An ANSI text of a record as the host must get it.
std::u16string FromAnsi(const std::string& bytes) {
  static const bool utf8 = AnsiIsUtf8();
  const std::string text = oracle::UpToNul(bytes);
  if (utf8) return ZemLogin::FromUtf8(text);
  if (IsAscii(text)) return std::u16string(text.begin(), text.end());
  return ZemLogin::AnsiToHost(std::string_view(text)).value_or(u"<absent>");
}

// A UTF-8 text of a record as the host must get it.
std::u16string FromUtf8Field(const std::string& bytes) {
  static const bool utf8 = AnsiIsUtf8();
  const std::string text = oracle::UpToNul(bytes);
  if (utf8) return ZemLogin::FromUtf8(text);
  if (IsAscii(text)) return std::u16string(text.begin(), text.end());
  return ZemLogin::AnsiToHost(ZemLogin::UTF8_To_string(text)).value_or(u"<absent>");
}

// The bytes the SDK must receive for a host string.
std::string ToAnsi(const std::u16string& host) {
  static const bool utf8 = AnsiIsUtf8();
  const std::u16string text = host.substr(0, host.find(u'\0'));
  if (utf8) return ZemLogin::ToUtf8(text);
  bool ascii = true;
  for (char16_t c : text) ascii = ascii && c < 0x80;
  if (ascii) return std::string(text.begin(), text.end());
  return ZemLogin::HostToAnsi(HostString(text));
}

// One event as the host heard it, or as it must hear it.
struct Event {
  std::string name;
  std::vector<std::u16string> texts;
  std::vector<std::int64_t> numbers;
  bool operator==(const Event& other) const {
    return name == other.name && texts == other.texts && numbers == other.numbers;
  }
};

std::string Describe(const std::vector<Event>& events) {
  if (events.empty()) return "nothing ";
  std::string out;
  for (const Event& event : events) {
    out += event.name + "(";
    const char* separator = "";
    for (const std::u16string& text : event.texts) {
      out += separator + ("\"" + ZemLogin::ToUtf8(text) + "\"");
      separator = ", ";
    }
    for (std::int64_t number : event.numbers) {
      out += separator + std::to_string(number);
      separator = ", ";
    }
    out += ") ";
  }
  return out;
}

// ---- The dispatcher's rules, restated ----

template <class Kind>
std::vector<Event> EventsOf(const Kind&) {
  return {};  // built and read, but nothing the host hears of
}

std::vector<Event> EventsOf(const zemauth::LoginEvent& login) {
  switch (login.uiaction) {
    case zemauth::login_action::kSucceeded:
      return {{"LoginSuccess",
               {FromAnsi(login.context), FromAnsi(login.vqid), FromUtf8Field(login.passport),
                FromAnsi(login.uid)},
               {0}}};
    case zemauth::login_action::kFailed:
      return {{"LoginFailed",
               {FromAnsi(login.context), FromUtf8Field(login.description)},
               {login.errcode}}};
    case zemauth::login_action::kVerify:
      if (!login.next_verify.empty() && login.next_verify[0].strategy == 64 &&
          login.next_verify[0].data_type == 4) {
        return {
            {"JumpUrl", {FromAnsi(login.context), FromUtf8Field(login.next_verify[0].data)}, {}}};
      }
      return {};
    case zemauth::login_action::kJumpToPage:
      return {{"JumpUrl", {FromAnsi(login.context), FromUtf8Field(login.description)}, {}}};
    default:
      return {};
  }
}

std::vector<Event> EventsOf(const zemauth::SendSmsEvent& sms) {
  if (sms.errcode == 0) return {};
  return {{"SendSmsFailed", {FromUtf8Field(sms.description)}, {sms.errcode}}};
}

std::vector<Event> EventsOf(const zemauth::AnonymousEvent& anonymous) {
  return {{"AnonymousLoginFinish", {FromAnsi(anonymous.uid)}, {}}};
}

std::vector<Event> EventsOf(const zemauth::TimeoutEvent& timeout) {
  return {{"LoginFailed", {FromAnsi(timeout.context), FromAnsi(timeout.description)}, {-2}}};
}

std::vector<Event> EventsOf(const zemauth::RegisterEvent& registration) {
  if (registration.errcode == 0) return {{"RegisterSuccess", {FromAnsi(registration.uid)}, {}}};
  return {{"RegisterFailed", {FromUtf8Field(registration.description)}, {registration.errcode}}};
}

std::vector<Event> EventsOf(const zemauth::KickOffEvent& kickOff) {
  if (kickOff.uid.empty()) return {};
  return {{"KickOff", {FromUtf8Field(kickOff.uid), FromUtf8Field(kickOff.text)}, {kickOff.type}}};
}

template <class Kind>
std::vector<Event> ExpectFor(const oracle::Envelope& envelope) {
  oracle::Reading reading;
  const Kind record = oracle::ExpectRecord<Kind>(envelope, reading);
  if (reading.rejected) {
    const std::string line = "[ZemLogin] notification dropped: command " +
                             std::to_string(Kind::kCode) + ", member \"" + reading.member +
                             "\" has a value of the wrong kind";
    return {{"SDKLogMsg", {std::u16string(line.begin(), line.end())}, {}}};
  }
  return EventsOf(record);
}

std::vector<Event> Expect(const std::string& text) {
  const oracle::Envelope envelope = oracle::ReadEnvelope(text);
#define ZEMLOGIN_EXPECT_KIND(code, payloadKey, Kind) \
  if (envelope.command == (code)) return ExpectFor<zemauth::Kind>(envelope);
  ZEMAUTH_COMMAND_TABLE(ZEMLOGIN_EXPECT_KIND)
#undef ZEMLOGIN_EXPECT_KIND
  return {};
}

// ---- The host ----

std::u16string Heard(const HostString& text) {
  if (!text) Finding("an absent string reached the host");
  return *text;
}

struct Host {
  std::shared_ptr<ZemLogin::testing::FakeModuleSystem> modules =
      ZemLogin::testing::PlatformWithDouble();
  // Heard through the C++ layer, as a host hears it; driven on the core.
  ZemLogin::testing::InjectedWrapper wrapper{modules};
  std::vector<Event> heard;

  Host() {
    Bind();
    wrapper.OnAnonymousLoginFinish += [this](const HostString& uid) {
      heard.push_back({"AnonymousLoginFinish", {Heard(uid)}, {}});
    };
    wrapper.OnRegisterFailed += [this](const HostString& desc, std::int32_t code) {
      heard.push_back({"RegisterFailed", {Heard(desc)}, {code}});
    };
    wrapper.OnRegisterSuccess += [this](const HostString& uid) {
      heard.push_back({"RegisterSuccess", {Heard(uid)}, {}});
    };
    wrapper.OnKickOff += [this](const HostString& uid, std::int32_t type, const HostString& tip) {
      heard.push_back({"KickOff", {Heard(uid), Heard(tip)}, {type}});
    };
    wrapper.OnLoginFailed +=
        [this](const HostString& type, const HostString& desc, std::int32_t code) {
          heard.push_back({"LoginFailed", {Heard(type), Heard(desc)}, {code}});
        };
    wrapper.OnLoginSuccess +=
        [this](const HostString& type, std::int32_t action, const HostString& vqid,
               const HostString& passport, const HostString& uid) {
          heard.push_back(
              {"LoginSuccess", {Heard(type), Heard(vqid), Heard(passport), Heard(uid)}, {action}});
        };
    wrapper.OnSendSmsFailed += [this](const HostString& desc, std::int32_t code) {
      heard.push_back({"SendSmsFailed", {Heard(desc)}, {code}});
    };
    wrapper.OnJumpUrl += [this](const HostString& type, const HostString& url) {
      heard.push_back({"JumpUrl", {Heard(type), Heard(url)}, {}});
    };
    wrapper.OnSDKLogMsg += [this](const HostString& line) {
      heard.push_back({"SDKLogMsg", {Heard(line)}, {}});
    };
    wrapper.OnSendToServer +=
        [](std::uint64_t, const HostString&) { Finding("a packet left the wrapper"); };
    wrapper.OnEventWSSeted += [](bool) { Finding("a network event from a notification"); };
  }

  // A fresh double (it keeps every call) and the wrapper bound to it again.
  void Bind() {
    wrapper.core().Dispose();
    sdkdouble_reset();
    if (!wrapper.core().InitWrapper(std::u16string(u"1.0"), std::u16string(u"appid"),
                                    std::u16string(u"appkey"), false, false)) {
      Finding("the wrapper did not bind the SDK double");
    }
    modules->debugLines.clear();  // initialisation names the library it loaded
  }
};

// The one call the SDK received since `mark`, which must be at `slot`.
std::vector<std::string> OnlyCall(int mark, int slot, const char* what) {
  if (sdkdouble_call_count() != mark + 1)
    Finding(std::string(what) + " did not make exactly one SDK call");
  if (sdkdouble_call_slot(mark) != slot)
    Finding(std::string(what) + " called the wrong SDK operation");
  std::vector<std::string> args;
  for (int a = 0; a < sdkdouble_call_arg_count(mark); ++a) {
    std::size_t size = 0;
    const char* bytes = sdkdouble_call_arg(mark, a, &size);
    args.emplace_back(bytes != nullptr ? bytes : "", size);
  }
  return args;
}

void ExpectArg(const std::vector<std::string>& args, std::size_t index, const std::string& expected,
               const char* what) {
  if (index >= args.size() || args[index] != expected)
    Finding(std::string(what) + " is not what the SDK received");
}

// One request with the input as its text.
void Request(ZemLogin::WrapperCore& w, const std::string& bytes, std::uint64_t number) {
  using namespace sdkdouble;
  const std::u16string text = ZemLogin::FromUtf8(bytes);
  const std::string ansi = ToAnsi(text);
  const int mark = sdkdouble_call_count();
  switch (bytes.size() % 5) {
    case 0:
      w.SendMobileSMS(text);
      ExpectArg(OnlyCall(mark, kSendMobileSMS, "SendMobileSMS"), 0, ansi,
                "the SMS request's mobile number");
      break;
    case 1:
      w.RegisterSendSMS(text);
      ExpectArg(OnlyCall(mark, kRegisterSendSMS, "RegisterSendSMS"), 0, ansi,
                "the registration SMS's mobile number");
      break;
    case 2:
      w.LoginH5Data(text);
      if (text.empty()) {
        if (sdkdouble_call_count() != mark) Finding("LoginH5Data without data reached the SDK");
        break;
      }
      ExpectArg(OnlyCall(mark, kLoginH5Data, "LoginH5Data"), 0, ansi, "the H5 data");
      break;
    case 3: {
      w.KickOff(number, text);
      if (text.empty()) {
        if (sdkdouble_call_count() != mark) Finding("KickOff without data reached the SDK");
        break;
      }
      const std::vector<std::string> args = OnlyCall(mark, kKickOff, "KickOff");
      ExpectArg(args, 0, std::to_string(number), "the kick-off's uid");
      ExpectArg(args, 1, ansi, "the kick-off's data");
      break;
    }
    default: {
      w.SendMobileLoginReq(text, text, text);
      if (text.empty()) {
        if (sdkdouble_call_count() != mark)
          Finding("a mobile login without a number reached the SDK");
        break;
      }
      const std::vector<std::string> args =
          OnlyCall(mark, kSendMobileLoginReq, "SendMobileLoginReq");
      for (std::size_t i = 0; i < 3; ++i) ExpectArg(args, i, ansi, "a mobile login text");
      break;
    }
  }
}

// One query with the input as the SDK's answer.
void Query(ZemLogin::WrapperCore& w, const std::string& bytes, std::uint64_t number) {
  using namespace sdkdouble;
  const std::u16string expected = FromAnsi(bytes);
  const int slots[] = {kGetWebToken, kGetBindMobileWebUrl, kGetQUrlData, kGetAppCommonData,
                       kGetUnionId};
  const int slot = slots[(bytes.size() / 5) % 5];
  sdkdouble_set_text_result(slot, bytes.c_str());
  const int mark = sdkdouble_call_count();
  const std::u16string developer = ZemLogin::FromUtf8(bytes.substr(0, 16));
  HostString answer;
  switch (slot) {
    case kGetWebToken:
      answer = w.GetWebToken();
      break;
    case kGetBindMobileWebUrl:
      answer = w.GetBindMobileWebUrl();
      break;
    case kGetQUrlData:
      answer = w.GetQUrlData();
      break;
    case kGetAppCommonData:
      answer = (number & 1) ? w.GetH5InfoEx(number) : w.GetAppCommonData(number);
      break;
    default:
      answer = w.GetUnionId(number, developer);
      break;
  }
  const std::vector<std::string> args = OnlyCall(mark, slot, "a query");
  if (slot == kGetAppCommonData || slot == kGetUnionId)
    ExpectArg(args, 0, std::to_string(number), "the query's uid");
  if (slot == kGetUnionId) ExpectArg(args, 1, ToAnsi(developer), "the developer id");
  if (!answer || *answer != expected) {
    Finding("a query answered \"" + ZemLogin::ToUtf8(answer) + "\" instead of \"" +
            ZemLogin::ToUtf8(expected) + "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host* host = new Host();  // kept for the whole run, as a host keeps its wrapper
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const std::vector<Event> expected = Expect(bytes);
  host->heard.clear();
  if (sdkdouble_send_to_app(bytes.c_str(), static_cast<std::uint32_t>(size)) != 1)
    Finding("no sink installed");
  if (!(host->heard == expected)) {
    Finding("the host heard " + Describe(host->heard) + "where it must hear " + Describe(expected));
  }

  std::uint64_t number = 0;
  for (std::size_t i = 0; i < 8 && i < size; ++i)
    number |= static_cast<std::uint64_t>(data[i]) << (8 * i);
  Request(host->wrapper.core(), bytes, number);
  Query(host->wrapper.core(), bytes, number);

  if (sdkdouble_call_count() > 256) host->Bind();
  if (!host->modules->debugLines.empty()) {
    Finding("an exception was contained at the boundary: " +
            ZemLogin::ToUtf8(host->modules->debugLines.front()));
  }
  return 0;
}

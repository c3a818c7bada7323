// libFuzzer target: what crosses the bridge besides notifications, on a wrapper
// bound to the SDK test double, in whatever locale the environment selects. The
// input is a sequence of operations, each checked against what it must give:
//   relay out   the SDK's packet (SendToServer) and log line (CallbackLog): the
//               host hears each once, with the id and the text as ANSI to host
//   relay in    ServerSendToLoginSdk: the SDK receives the id and the host text
//               as ANSI bytes
//   requests    host strings into every request: the SDK receives each as ANSI
//               bytes, passwords as the SHA-1 of theirs (checked against OpenSSL)
//   queries     the SDK's OTP record (a token up to its whole field) and its
//               once-token count and bytes: the host gets what they hold
// Input: one byte picks an operation (modulo their number); its numbers are
// little-endian; a text is a length byte (0xFF: two more bytes of length) and its
// bytes; a host string is a length byte (0xFF: absent) and that many UTF-16 units.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(ZEMLOGIN_FUZZ_OPENSSL)
#include <openssl/evp.h>
#endif

#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_abi.h"
#include "sdk_double/sdk_double_client.h"
#include "support/text_conversion.h"
#include "wrapper/fake_module_system.h"
#include "wrapper/injected_wrapper.h"

namespace {

using ZemLogin::AnsiToHost;
using ZemLogin::HostString;
using ZemLogin::HostToAnsi;

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "host_calls_fuzzer: %s\n", what);
  std::abort();
}

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint64_t Number(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return value;
  }
  std::string Text() {
    std::size_t length = Byte();
    if (length == 0xFF) length = static_cast<std::size_t>(Number(2));
    length = std::min(length, size_ - std::min(at_, size_));
    std::string text(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return text;
  }
  HostString Host() {
    const std::uint8_t length = Byte();
    if (length == 0xFF) return std::nullopt;
    std::u16string units;
    for (int i = 0; i < length && !Done(); ++i) units += static_cast<char16_t>(Number(2));
    return units;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool IsPresent(const HostString& text) { return text && !text->empty(); }

std::string Sha1Hex(const std::string& text) {
#if defined(ZEMLOGIN_FUZZ_OPENSSL)
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr) != 1)
    Finding("OpenSSL failed");
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
#else
  (void)text;
  return std::string();  // no reference here: only the digest's form is checked
#endif
}

void CheckDigest(const std::string& recorded, const HostString& password) {
  if (recorded.size() != 40) Finding("a password digest that is not 40 characters");
  for (char c : recorded) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      Finding("a digest that is not lowercase hex");
  }
  const std::string expected = Sha1Hex(HostToAnsi(password));
  if (!expected.empty() && recorded != expected)
    Finding("a password digest differs from OpenSSL's");
}

struct Heard {
  int packets = 0, logLines = 0;
  std::uint64_t reqId = 0;
  HostString text;
};

struct Host {
  std::shared_ptr<ZemLogin::testing::FakeModuleSystem> modules = [] {
    const ZemLogin::platform::Conventions& names = ZemLogin::platform::NativeConventions();
    auto m = std::make_shared<ZemLogin::testing::FakeModuleSystem>(names);
    m->bridgePath = std::u16string(u"folder") + names.pathSeparator + names.bridgeModuleName;
    m->forwardLoadsTo = true;
    m->realLibrary = ZemLogin::platform::LoadedModulePath(names.sdkLibraryName).value_or(u"");
    return m;
  }();
  // Heard through the C++ layer, as a host hears it; driven on the core.
  ZemLogin::testing::InjectedWrapper wrapper{modules};
  Heard heard;

  Host() {
    Bind();
    wrapper.OnSendToServer += [this](std::uint64_t reqId, const HostString& packet) {
      ++heard.packets;
      heard.reqId = reqId;
      heard.text = packet;
    };
    wrapper.OnSDKLogMsg += [this](const HostString& line) {
      ++heard.logLines;
      heard.text = line;
    };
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

// The one call the SDK received since `mark`, at `slot`.
SdkCall OnlyCall(int mark, int slot) {
  if (sdkdouble_call_count() != mark + 1) Finding("a request did not make exactly one SDK call");
  SdkCall call;
  call.slot = sdkdouble_call_slot(mark);
  for (int a = 0; a < sdkdouble_call_arg_count(mark); ++a) {
    std::size_t size = 0;
    const char* bytes = sdkdouble_call_arg(mark, a, &size);
    call.args.emplace_back(bytes != nullptr ? bytes : "", size);
  }
  if (call.slot != slot) Finding("a request called the wrong SDK operation");
  return call;
}

void ExpectArg(const SdkCall& call, std::size_t index, const std::string& expected,
               const char* what) {
  if (index >= call.args.size() || call.args[index] != expected) Finding(what);
}

void ExpectNoCall(int mark) {
  if (sdkdouble_call_count() != mark) Finding("a request without its texts reached the SDK");
}

void Run(Host& host, Reader& in) {
  using namespace sdkdouble;
  ZemLogin::WrapperCore& w = host.wrapper.core();
  const int mark = sdkdouble_call_count();
  host.heard = Heard{};
  switch (in.Byte() % 12) {
    case 0: {  // the SDK's packet to the server
      const std::uint64_t reqId = in.Number(8);
      const std::string data = in.Text();
      sdkdouble_send_to_server(reqId, data.c_str());
      if (host.heard.packets != 1 || host.heard.reqId != reqId)
        Finding("a packet not heard once with its id");
      if (host.heard.text != AnsiToHost(data.c_str()))
        Finding("a packet's text changed on its way to the host");
      break;
    }
    case 1: {  // the SDK's log line
      const std::string data = in.Text();
      sdkdouble_callback_log(data.data(), static_cast<std::uint32_t>(data.size()));
      if (host.heard.logLines != 1) Finding("a log line not heard once");
      if (host.heard.text != AnsiToHost(data.c_str()))
        Finding("a log line changed on its way to the host");
      break;
    }
    case 2: {  // the server's reply to the SDK
      const std::uint64_t reqId = in.Number(8);
      const HostString data = in.Host();
      w.ServerSendToLoginSdk(reqId, data);
      const SdkCall call = OnlyCall(mark, kServerSendToLoginSdk);
      ExpectArg(call, 0, std::to_string(reqId), "a reply's id changed on its way to the SDK");
      ExpectArg(call, 1, HostToAnsi(data), "a reply's text is not its ANSI bytes");
      break;
    }
    case 3: {
      const HostString user = in.Host(), password = in.Host();
      w.SendLoginRequest(user, password);
      const SdkCall call = OnlyCall(mark, kSendLoginRequest);
      ExpectArg(call, 0, HostToAnsi(user), "the user name is not its ANSI bytes");
      CheckDigest(call.args.at(1), password);
      break;
    }
    case 4: {
      const HostString user = in.Host(), password = in.Host(), action = in.Host(), ext = in.Host();
      w.SendLoginRequest(user, password, action, ext);
      const SdkCall call = OnlyCall(mark, kSendLoginRequestEx);
      ExpectArg(call, 0, HostToAnsi(user), "the user name is not its ANSI bytes");
      CheckDigest(call.args.at(1), password);
      ExpectArg(call, 2, HostToAnsi(action), "the user action is not its ANSI bytes");
      ExpectArg(call, 3, HostToAnsi(ext), "the extra parameters are not their ANSI bytes");
      break;
    }
    case 5: {
      const HostString mobile = in.Host(), sms = in.Host(), auth = in.Host();
      w.SendMobileLoginReq(mobile, sms, auth);
      if (!IsPresent(mobile)) return ExpectNoCall(mark);
      const SdkCall call = OnlyCall(mark, kSendMobileLoginReq);
      ExpectArg(call, 0, HostToAnsi(mobile), "the mobile number is not its ANSI bytes");
      ExpectArg(call, 1, HostToAnsi(sms), "the SMS code is not its ANSI bytes");
      ExpectArg(call, 2, HostToAnsi(auth), "the check code is not its ANSI bytes");
      break;
    }
    case 6: {
      const std::uint64_t uid = in.Number(8);
      const HostString otp = in.Host(), source = in.Host(), target = in.Host();
      w.LoginByOnceToken(uid, otp, source, target);
      if (!IsPresent(otp) || !IsPresent(source) || !IsPresent(target)) return ExpectNoCall(mark);
      const SdkCall call = OnlyCall(mark, kLoginByOnceToken);
      ExpectArg(call, 0, std::to_string(uid), "the once-token uid changed");
      ExpectArg(call, 1, HostToAnsi(otp), "the once token is not its ANSI bytes");
      ExpectArg(call, 2, HostToAnsi(source), "the source app id is not its ANSI bytes");
      ExpectArg(call, 3, HostToAnsi(target), "the target app id is not its ANSI bytes");
      break;
    }
    case 7: {  // the one-text requests
      const std::uint8_t which = in.Byte() % 5;
      const std::uint64_t number = in.Number(8);
      const HostString text = in.Host();
      int slot = 0;
      std::size_t index = 0;
      switch (which) {
        case 0:
          w.SendMobileSMS(text);
          slot = kSendMobileSMS;
          break;
        case 1:
          w.RegisterSendSMS(text);
          slot = kRegisterSendSMS;
          break;
        case 2:
          w.LoginH5Data(text);
          slot = kLoginH5Data;
          break;
        case 3:
          w.KickOff(number, text);
          slot = kKickOff;
          index = 1;
          break;
        default:
          w.SendVQTicketLoginRequest(number, text);
          slot = kSendVQTicketLoginRequest;
          index = 2;
          break;
      }
      const bool needsText = which >= 2;
      if ((needsText && !IsPresent(text)) || (which == 4 && number == 0)) return ExpectNoCall(mark);
      const SdkCall call = OnlyCall(mark, slot);
      ExpectArg(call, index, HostToAnsi(text), "a request's text is not its ANSI bytes");
      if (which >= 3) ExpectArg(call, 0, std::to_string(number), "a request's number changed");
      break;
    }
    case 8: {
      const std::int32_t type = static_cast<std::int32_t>(in.Number(4));
      const HostString code = in.Host(), zem = in.Host();
      w.SendThirdLoginRequest(type, code, zem);
      if (!IsPresent(code)) return ExpectNoCall(mark);
      const SdkCall call = OnlyCall(mark, kSendThirdLoginRequest);
      ExpectArg(call, 0, HostToAnsi(code), "the access code is not its ANSI bytes");
      ExpectArg(call, 1, std::to_string(type), "the provider type changed");
      ExpectArg(call, call.args.size() - 1, IsPresent(zem) ? HostToAnsi(zem) : std::string(),
                "the provider code is not its ANSI bytes");
      break;
    }
    case 9: {  // the SDK's one-time password record
      const std::int32_t type = static_cast<std::int32_t>(in.Number(4));
      const std::string token = in.Text();
      sdkdouble_set_otp_bytes(type, token.data(), token.size());
      const std::optional<ZemLogin::OneTimePassword> otp = w.GetOTP();
      if (!otp) Finding("an OTP record gave no pair");
      if (otp->type != type) Finding("the OTP type changed");
      const std::string field = token.substr(0, kOtpRecordSize - kOtpTokenOffset);
      if (otp->token != AnsiToHost(std::string_view(field)))
        Finding("the OTP token is not what its field holds");
      break;
    }
    case 10: {  // the SDK's once token: a count and the bytes it wrote
      const std::int32_t count = static_cast<std::int32_t>(in.Number(4));
      const std::string bytes = in.Text();
      sdkdouble_set_once_token(count, bytes.data(), bytes.size());
      const HostString token = w.GetOnceLoginToken();
      const std::size_t counted =
          static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, 2048));
      const std::string held =
          bytes.substr(0, std::min<std::size_t>({counted, bytes.size(), 2048}));
      if (token != AnsiToHost(std::string_view(held)))
        Finding("the once token is not what the SDK wrote");
      break;
    }
    default: {  // the network status the host reports
      const bool connected = (in.Byte() & 1) != 0;
      const std::int32_t type = static_cast<std::int32_t>(in.Number(4));
      const HostString server = in.Host();
      w.SetCurrentNetStatus(connected, type, server, false);
      const SdkCall call = OnlyCall(mark, kSetCurrentNetStatus);
      ExpectArg(call, 2, HostToAnsi(server), "the server host is not its ANSI bytes");
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host* host = new Host();  // one bound wrapper for the whole run, as a host keeps it
  Reader in(data, size);
  for (int operations = 0; !in.Done() && operations < 16; ++operations) Run(*host, in);
  // The double keeps every call and answer: bind afresh now and then.
  if (sdkdouble_call_count() > 256) host->Bind();
  if (!host->modules->debugLines.empty()) {
    const std::u16string& line = host->modules->debugLines.front();
    std::fprintf(stderr, "debug line: %s\n", std::string(line.begin(), line.end()).c_str());
    Finding("an exception was contained at the boundary");
  }
  return 0;
}

// An SDK double built the way the real SDK library is built: by a compiler for
// the Microsoft ABI (clang with --target=*-pc-windows-msvc), its member
// functions in that ABI's own default convention (__thiscall on 32-bit
// Windows), linked by lld-link without any C runtime. So it has static storage
// only: no new, no exceptions, no run-time type information, no constructors
// that would need a start-up routine to run.
//
// It exports the SDK's factory and a few probe functions for the test that
// drives Kelvara.dll against it (msvc_sdk_test.cpp). Every slot the bridge may
// call records its arguments as text: texts as they came, bools as true/false,
// 32-bit integers in decimal and 64-bit ones in hexadecimal (a 32-bit build
// without a runtime has no 64-bit division). Some operations call the sink back
// from inside themselves, as the SDK does, on the calling thread.
#include <stddef.h>
#include <stdint.h>

#define PROBE extern "C" __declspec(dllexport)

// The compiler may call these for copies and clears of its own.
extern "C" void* memset(void* target, int value, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(target);
  while (size-- > 0) *p++ = static_cast<unsigned char>(value);
  return target;
}
extern "C" void* memcpy(void* target, const void* source, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(target);
  const unsigned char* q = static_cast<const unsigned char*>(source);
  while (size-- > 0) *p++ = *q++;
  return target;
}

namespace {

// ---- The call record: "Name(arg, arg); Name(arg)" ---------------------------

char g_log[16384];
size_t g_logLength;
int g_releases;

void Put(char c) {
  if (g_logLength + 1 < sizeof g_log) g_log[g_logLength++] = c;
  g_log[g_logLength] = 0;
}
void Put(const char* text) {
  if (!text) text = "<null>";
  while (*text) Put(*text++);
}
void PutHex(uint32_t value, int digits) {
  static const char kHex[] = "0123456789abcdef";
  while (digits-- > 0) Put(kHex[(value >> (4 * digits)) & 15u]);
}
void PutU32(uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) Put(digits[--n]);
}

// One argument each; the first of a call opens it with its name.
struct Call {
  explicit Call(const char* name) {
    if (g_logLength) Put("; ");
    Put(name);
    Put('(');
  }
  ~Call() { Put(')'); }
  Call& Arg() {
    if (m_args++) Put(", ");
    return *this;
  }
  Call& operator<<(const char* text) {
    Arg();
    Put(text);
    return *this;
  }
  Call& operator<<(bool value) {
    Arg();
    Put(value ? "true" : "false");
    return *this;
  }
  Call& operator<<(int32_t value) {
    Arg();
    if (value < 0) {
      Put('-');
      PutU32(0u - static_cast<uint32_t>(value));
    } else {
      PutU32(static_cast<uint32_t>(value));
    }
    return *this;
  }
  Call& operator<<(uint32_t value) {
    Arg();
    PutU32(value);
    return *this;
  }
  Call& operator<<(uint64_t value) {
    Arg();
    Put("0x");
    PutHex(static_cast<uint32_t>(value >> 32), 8);
    PutHex(static_cast<uint32_t>(value), 8);
    return *this;
  }

 private:
  int m_args = 0;
};

size_t Length(const char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// ---- The SDK's interfaces, in the Microsoft ABI -------------------------------

// The sink the bridge installs: four operations, no destructor.
class Sink {
 public:
  virtual void SendToApp(const char* data, uint32_t length) = 0;
  virtual void SendToServer(uint64_t requestId, const char* data) = 0;
  virtual void RefreshTokenCallback(uint64_t uid, const char* token, uint32_t length) = 0;
  virtual void CallbackLog(const char* data, uint32_t length) = 0;
};

// The ids and texts this SDK uses when it calls the sink back.
constexpr uint64_t kLoginPacketId = 0x1122334455667788ull;
constexpr uint64_t kRefreshedUid = 0x0102030405060708ull;
constexpr const char kInitLogLine[] = "init log line";
constexpr const char kLoginResult[] =
    R"({"op_cmd":"1","login_res":{"uiaction":"0","uid":"9","vqid":"8","context":"UP_Login"}})";

struct OtpRecord {
  uint8_t reserved[8];
  int32_t tokenType;
  char token[8196];
};
static_assert(sizeof(OtpRecord) == 8208, "QuonRegInfo is 8208 bytes");
struct CredRecord {
  uint8_t opaque[16416];
};

OtpRecord g_otp = {{}, 7, "otp-token"};
CredRecord g_cred;

// The SDK object: one virtual function per slot, in slot order, each in the
// default convention of member functions.
class LoginProxy {
 public:
  constexpr LoginProxy() = default;

  /* 0 */ virtual void SetCallBack(Sink* sink) {
    Call("SetCallBack") << (sink ? "sink" : "<null>");
    m_sink = sink;
  }
  /* 1 */ virtual void ServerSendToLoginSdk(uint64_t requestId, const char* data) {
    { Call("ServerSendToLoginSdk") << requestId << data; }
    // The server's answer to the login packet: the outcome, from inside this call.
    if (requestId == kLoginPacketId && m_sink) {
      m_sink->RefreshTokenCallback(kRefreshedUid, "token", 5);
      m_sink->SendToApp(kLoginResult, static_cast<uint32_t>(Length(kLoginResult)));
    }
  }
  /* 2 */ virtual void SetCurrentNetStatus(bool connected, int32_t netType, const char* host) {
    Call("SetCurrentNetStatus") << connected << netType << host;
  }
  /* 3 */ virtual void SetTestEnv(bool on) { Call("SetTestEnv") << on; }
  /* 4 */ virtual void Unlisted4() { Call("Unlisted4"); }
  /* 5 */ virtual void Unlisted5() { Call("Unlisted5"); }
  /* 6 */ virtual void SetUseAPPNetRequest(bool use) { Call("SetUseAPPNetRequest") << use; }
  /* 7 */ virtual bool Init(const char* appId, const char* appKey, const char* platform,
                            const char* version, bool isHome) {
    { Call("Init") << appId << appKey << platform << version << isHome; }
    if (m_sink) m_sink->CallbackLog(kInitLogLine, static_cast<uint32_t>(Length(kInitLogLine)));
    return true;
  }
  /* 8 */ virtual void Unlisted8() { Call("Unlisted8"); }
  /* 9 */ virtual void SendAnonymousRequest(const char* loginType) {
    Call("SendAnonymousRequest") << loginType;
  }
  /* 10 */ virtual void SendVQTicketLoginRequest(uint64_t uid, int32_t flag, const char* token,
                                                 const char* loginType) {
    Call("SendVQTicketLoginRequest") << uid << flag << token << loginType;
  }
  /* 11 */ virtual void SendLoginRequestEx(const char* user, const char* digest, const char* action,
                                           const char* extParams, const char* loginType) {
    Call("SendLoginRequestEx") << user << digest << action << extParams << loginType;
  }
  /* 12 */ virtual void Unlisted12() { Call("Unlisted12"); }
  /* 13 */ virtual void SendLoginRequest(const char* user, const char* digest,
                                         const char* loginType) {
    { Call("SendLoginRequest") << user << digest << loginType; }
    // The packet of the login, for the host to carry to the server.
    if (m_sink) m_sink->SendToServer(kLoginPacketId, "login packet");
  }
  /* 14 */ virtual void SendCreditLoginReq(uint64_t uid, const char* loginType) {
    Call("SendCreditLoginReq") << uid << loginType;
  }
  /* 15 */ virtual void LoginByOnceToken(uint64_t uid, const char* otp, const char* source,
                                         const char* target, const char* extra) {
    Call("LoginByOnceToken") << uid << otp << source << target << extra;
  }
  /* 16 */ virtual void Unlisted16() { Call("Unlisted16"); }
  /* 17 */ virtual void Unlisted17() { Call("Unlisted17"); }
  /* 18 */ virtual void SendThirdLoginRequest(const char* accessCode, int32_t style,
                                              const char* const* option, const char* zemCode) {
    Call call("SendThirdLoginRequest");
    call << accessCode << style;
    for (int i = 0; i < 6; ++i) call << (option ? option[i] : "<no record>");
    call << zemCode;
  }
  /* 19 */ virtual void Unlisted19() { Call("Unlisted19"); }
  /* 20 */ virtual void Unlisted20() { Call("Unlisted20"); }
  /* 21 */ virtual void Unlisted21() { Call("Unlisted21"); }
  /* 22 */ virtual void Unlisted22() { Call("Unlisted22"); }
  /* 23 */ virtual void Unlisted23() { Call("Unlisted23"); }
  /* 24 */ virtual void SendMobileSMS(const char* mobile, const char* extra) {
    Call("SendMobileSMS") << mobile << extra;
  }
  /* 25 */ virtual void SendMobileLoginReq(const char* mobile, const char* smsCode,
                                           const char* authCode, const char* loginType) {
    Call("SendMobileLoginReq") << mobile << smsCode << authCode << loginType;
  }
  /* 26 */ virtual void RegisterSendSMS(const char* mobile, const char* extra) {
    Call("RegisterSendSMS") << mobile << extra;
  }
  /* 27 */ virtual void Unlisted27() { Call("Unlisted27"); }
  /* 28 */ virtual void Register(const char* mobile, const char* smsCode, const char* digest,
                                 const char* extra) {
    Call("Register") << mobile << smsCode << digest << extra;
  }
  /* 29 */ virtual void Unlisted29() { Call("Unlisted29"); }
  /* 30 */ virtual void Unlisted30() { Call("Unlisted30"); }
  /* 31 */ virtual void Unlisted31() { Call("Unlisted31"); }
  /* 32 */ virtual void Unlisted32() { Call("Unlisted32"); }
  /* 33 */ virtual void Unlisted33() { Call("Unlisted33"); }
  /* 34 */ virtual void Unlisted34() { Call("Unlisted34"); }
  /* 35 */ virtual void Unlisted35() { Call("Unlisted35"); }
  /* 36 */ virtual void Unlisted36() { Call("Unlisted36"); }
  /* 37 */ virtual void Unlisted37() { Call("Unlisted37"); }
  /* 38 */ virtual void Unlisted38() { Call("Unlisted38"); }
  /* 39 */ virtual void Unlisted39() { Call("Unlisted39"); }
  /* 40 */ virtual void KickOff(uint64_t uri, const char* data) { Call("KickOff") << uri << data; }
  /* 41 */ virtual void Unlisted41() { Call("Unlisted41"); }
  /* 42 */ virtual void Logout() { Call("Logout"); }
  /* 43 */ virtual void Release() {
    Call("Release");
    ++g_releases;
    m_sink = nullptr;  // never called again
  }
  /* 44 */ virtual void* GetCred(uint64_t uid) {
    Call("GetCred") << uid;
    return &g_cred;
  }
  /* 45 */ virtual const char* GetWebToken() {
    Call("GetWebToken");
    return "web-token";
  }
  /* 46 */ virtual void* GetOTP(const char* kind) {
    Call("GetOTP") << kind;
    return &g_otp;
  }
  /* 47 */ virtual void Unlisted47() { Call("Unlisted47"); }
  /* 48 */ virtual void Unlisted48() { Call("Unlisted48"); }
  /* 49 */ virtual void Unlisted49() { Call("Unlisted49"); }
  /* 50 */ virtual void Unlisted50() { Call("Unlisted50"); }
  /* 51 */ virtual void Unlisted51() { Call("Unlisted51"); }
  /* 52 */ virtual const char* GetBindMobileWebUrl() {
    Call("GetBindMobileWebUrl");
    return "https://bind";
  }
  /* 53 */ virtual const char* GetQUrlData(uint64_t id, const char* a, const char* b) {
    Call("GetQUrlData") << id << a << b;
    return "q-url-data";
  }
  /* 54 */ virtual const char* GetAppCommonData(uint64_t uid) {
    Call("GetAppCommonData") << uid;
    return "common-data";
  }
  /* 55 */ virtual const char* GetUnionId(uint64_t uid, const char* developer) {
    Call("GetUnionId") << uid << developer;
    return "union-id";
  }
  /* 56 */ virtual bool LoginH5Data(const char* data, const char* loginType) {
    Call("LoginH5Data") << data << loginType;
    return true;
  }
  /* 57 */ virtual int32_t GetOnceLoginToken(char* buffer, int32_t capacity) {
    Call("GetOnceLoginToken") << (buffer ? "buffer" : "<null>") << capacity;
    static const char kToken[] = "once-token";
    int32_t n = 0;
    for (; kToken[n] && n < capacity; ++n) buffer[n] = kToken[n];
    return n;
  }
  /* 58 */ virtual void Unlisted58() { Call("Unlisted58"); }
  /* 59 */ virtual const char* GetWebTokenUrl(const char* base, const char* busi,
                                              const char* domains) {
    Call("GetWebTokenUrl") << base << busi << domains;
    return "https://token-url";
  }

  // Drives the installed sink from outside an SDK call, as an SDK thread would.
  bool Notify(const char* json) {
    if (!m_sink) return false;
    m_sink->SendToApp(json, static_cast<uint32_t>(Length(json)));
    return true;
  }

 private:
  Sink* m_sink = nullptr;
};

// Made when the image is loaded: its table pointer is a relocation, no code runs.
constinit LoginProxy g_proxy;

}  // namespace

// The factory: the one object, with its sink removed by the last Release.
extern "C" __declspec(dllexport) void* __cdecl GetIQN_PROXY_ZEMLogin() { return &g_proxy; }

// ---- Probes -------------------------------------------------------------------

// The calls recorded since the last msvcsdk_clear, "Name(arg, ...); ...".
PROBE const char* __cdecl msvcsdk_calls() { return g_log; }
PROBE void __cdecl msvcsdk_clear() {
  g_logLength = 0;
  g_log[0] = 0;
}
// How often Release was called.
PROBE int __cdecl msvcsdk_releases() { return g_releases; }
// Hands `json` to the installed sink's SendToApp; 0 when no sink is installed.
PROBE int __cdecl msvcsdk_notify(const char* json) { return g_proxy.Notify(json) ? 1 : 0; }

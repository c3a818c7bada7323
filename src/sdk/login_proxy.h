// The login SDK's calling interface: its object, the callback sink it calls, and
// the records that cross between them. Declarations only; nothing of the C++
// library crosses this boundary. Texts are NUL-terminated ANSI strings; texts and
// records the SDK returns belong to it and are never null unless stated.
#pragma once

#include <cstddef>
#include <cstdint>

// Member calls use the convention of an SDK built with Microsoft's compiler.
#if defined(_WIN32) && defined(__i386__)
#define QUON_CALL __thiscall
#define QUON_EXPORT_CALL __cdecl
#else
#define QUON_CALL
#define QUON_EXPORT_CALL
#endif

// A one-time password record.
struct QuonRegInfo {
  std::uint8_t reserved[8];
  std::int32_t tokenType;
  char token[8196];  // NUL-terminated
};
static_assert(sizeof(QuonRegInfo) == 8208, "QuonRegInfo is 8208 bytes");
static_assert(offsetof(QuonRegInfo, tokenType) == 8, "token type at byte 8");
static_assert(offsetof(QuonRegInfo, token) == 12, "token text from byte 12");

// A stored credential; the bridge only tests the pointer for null.
struct QuonGetCredRsp {
  std::uint8_t opaque[16416];
};
static_assert(sizeof(QuonGetCredRsp) == 16416, "QuonGetCredRsp is 16416 bytes");

// Options of an outside-provider login: six text pointers.
struct ThirdLoginOption {
  const char* text[6];
};
static_assert(sizeof(ThirdLoginOption) == 6 * sizeof(void*), "six pointers, no padding");
static_assert(offsetof(ThirdLoginOption, text) == 0, "first pointer at byte 0");

// The SDK's provider numbering; ZemLogin::ThirdLoginType values pass unchanged.
using quonThirdLoginStyle = std::int32_t;

// The sink. The SDK never destroys it, so it has no virtual destructor.
class ILoginProxyCallBack {
 public:
  virtual void QUON_CALL SendToApp(const char* data, std::uint32_t length) = 0;
  virtual void QUON_CALL SendToServer(std::uint64_t requestId, const char* data) = 0;
  virtual void QUON_CALL RefreshTokenCallback(std::uint64_t uid, const char* token,
                                              std::uint32_t len) = 0;
  virtual void QUON_CALL CallbackLog(const char* data, std::uint32_t length) = 0;

 protected:
  ~ILoginProxyCallBack() = default;
};

// The SDK object, ended only by Release. Every operation sits at a fixed slot of
// the virtual table (the number before it); Reserved slots belong to operations
// the bridge never calls.
class ILoginProxy {
 public:
  /* 0 */ virtual void QUON_CALL SetCallBack(ILoginProxyCallBack* sink) = 0;
  /* 1 */ virtual void QUON_CALL ServerSendToLoginSdk(std::uint64_t requestId,
                                                      const char* data) = 0;
  /* 2 */ virtual void QUON_CALL SetCurrentNetStatus(bool connected, std::int32_t netType,
                                                     const char* host) = 0;
  /* 3 */ virtual void QUON_CALL SetTestEnv(bool on) = 0;
  /* 4 */ virtual void QUON_CALL Reserved4() = 0;
  /* 5 */ virtual void QUON_CALL Reserved5() = 0;
  /* 6 */ virtual void QUON_CALL SetUseAPPNetRequest(bool use) = 0;
  /* 7 */ virtual bool QUON_CALL Init(const char* appId, const char* appKey, const char* platform,
                                      const char* version, bool isHome) = 0;
  /* 8 */ virtual void QUON_CALL Reserved8() = 0;
  /* 9 */ virtual void QUON_CALL SendAnonymousRequest(const char* loginType) = 0;
  /* 10 */ virtual void QUON_CALL SendVQTicketLoginRequest(std::uint64_t uid, std::int32_t flag,
                                                           const char* token,
                                                           const char* loginType) = 0;
  /* 11 */ virtual void QUON_CALL SendLoginRequestEx(const char* user, const char* pwdDigest,
                                                     const char* userAction,
                                                     const char* extParamJson,
                                                     const char* loginType) = 0;
  /* 12 */ virtual void QUON_CALL Reserved12() = 0;
  /* 13 */ virtual void QUON_CALL SendLoginRequest(const char* user, const char* pwdDigest,
                                                   const char* loginType) = 0;
  /* 14 */ virtual void QUON_CALL SendCreditLoginReq(std::uint64_t uid, const char* loginType) = 0;
  /* 15 */ virtual void QUON_CALL LoginByOnceToken(std::uint64_t uid, const char* otp,
                                                   const char* srcAppId, const char* targetAppId,
                                                   const char* extra) = 0;
  /* 16 */ virtual void QUON_CALL Reserved16() = 0;
  /* 17 */ virtual void QUON_CALL Reserved17() = 0;
  /* 18 */ virtual void QUON_CALL SendThirdLoginRequest(const char* accessCode,
                                                        quonThirdLoginStyle style,
                                                        const ThirdLoginOption* option,
                                                        const char* zemCode) = 0;
  /* 19 */ virtual void QUON_CALL Reserved19() = 0;
  /* 20 */ virtual void QUON_CALL Reserved20() = 0;
  /* 21 */ virtual void QUON_CALL Reserved21() = 0;
  /* 22 */ virtual void QUON_CALL Reserved22() = 0;
  /* 23 */ virtual void QUON_CALL Reserved23() = 0;
  /* 24 */ virtual void QUON_CALL SendMobileSMS(const char* mobile, const char* extra) = 0;
  /* 25 */ virtual void QUON_CALL SendMobileLoginReq(const char* mobile, const char* smsCode,
                                                     const char* authCode,
                                                     const char* loginType) = 0;
  /* 26 */ virtual void QUON_CALL RegisterSendSMS(const char* mobile, const char* extra) = 0;
  /* 27 */ virtual void QUON_CALL Reserved27() = 0;
  /* 28 */ virtual void QUON_CALL Register(const char* mobile, const char* smsCode,
                                           const char* pwdDigest, const char* extra) = 0;
  /* 29 */ virtual void QUON_CALL Reserved29() = 0;
  /* 30 */ virtual void QUON_CALL Reserved30() = 0;
  /* 31 */ virtual void QUON_CALL Reserved31() = 0;
  /* 32 */ virtual void QUON_CALL Reserved32() = 0;
  /* 33 */ virtual void QUON_CALL Reserved33() = 0;
  /* 34 */ virtual void QUON_CALL Reserved34() = 0;
  /* 35 */ virtual void QUON_CALL Reserved35() = 0;
  /* 36 */ virtual void QUON_CALL Reserved36() = 0;
  /* 37 */ virtual void QUON_CALL Reserved37() = 0;
  /* 38 */ virtual void QUON_CALL Reserved38() = 0;
  /* 39 */ virtual void QUON_CALL Reserved39() = 0;
  /* 40 */ virtual void QUON_CALL KickOff(std::uint64_t uri, const char* data) = 0;
  /* 41 */ virtual void QUON_CALL Reserved41() = 0;
  /* 42 */ virtual void QUON_CALL Logout() = 0;
  /* 43 */ virtual void QUON_CALL Release() = 0;
  /* 44 */ virtual QuonGetCredRsp* QUON_CALL GetCred(std::uint64_t uid) = 0;  // null: none stored
  /* 45 */ virtual const char* QUON_CALL GetWebToken() = 0;
  /* 46 */ virtual QuonRegInfo* QUON_CALL GetOTP(const char* kind) = 0;  // null: none
  /* 47 */ virtual void QUON_CALL Reserved47() = 0;
  /* 48 */ virtual void QUON_CALL Reserved48() = 0;
  /* 49 */ virtual void QUON_CALL Reserved49() = 0;
  /* 50 */ virtual void QUON_CALL Reserved50() = 0;
  /* 51 */ virtual void QUON_CALL Reserved51() = 0;
  /* 52 */ virtual const char* QUON_CALL GetBindMobileWebUrl() = 0;
  /* 53 */ virtual const char* QUON_CALL GetQUrlData(std::uint64_t id, const char* a,
                                                     const char* b) = 0;
  /* 54 */ virtual const char* QUON_CALL GetAppCommonData(std::uint64_t uid) = 0;
  /* 55 */ virtual const char* QUON_CALL GetUnionId(std::uint64_t uid, const char* developerId) = 0;
  /* 56 */ virtual bool QUON_CALL LoginH5Data(const char* data, const char* loginType) = 0;
  /* 57 */ virtual std::int32_t QUON_CALL GetOnceLoginToken(char* buffer,
                                                            std::int32_t capacity) = 0;
  /* 58 */ virtual void QUON_CALL Reserved58() = 0;
  /* 59 */ virtual const char* QUON_CALL GetWebTokenUrl(const char* baseUrl, const char* busiId,
                                                        const char* domainList) = 0;

 protected:
  ~ILoginProxy() = default;
};

// The reserved slots: QUON_RESERVED_SLOTS(X) calls X(n) once per slot n above
// that is Reserved<n>, for the stand-ins of the SDK that implement ILoginProxy
// to declare their empty overrides with.
// generated: reserved slots begin (tools/codegen/generate.py, from src/sdk/login_proxy.h)
// clang-format off
#define QUON_RESERVED_SLOTS(X) X(4) X(5) X(8) X(12) X(16) X(17) X(19) X(20) X(21) X(22) X(23)      \
  X(27) X(29) X(30) X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(41) X(47) X(48)        \
  X(49) X(50) X(51) X(58)
// clang-format on
// generated: reserved slots end

// The library's factory export: the SDK object, or null.
using GetIQN_PROXY_ZEMLoginFn = ILoginProxy*(QUON_EXPORT_CALL*)();
inline constexpr const char kSdkFactoryExport[] = "GetIQN_PROXY_ZEMLogin";

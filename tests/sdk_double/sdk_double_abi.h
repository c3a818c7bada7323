// The double's own view of the SDK's binary interface: calling convention,
// slot numbers and the shapes of the records and tables that cross it.
#pragma once

#include <cstddef>
#include <cstdint>

// An SDK built with Microsoft's compiler passes `this` in ECX on 32-bit Windows;
// everywhere else a member call is a plain call with the object first.
#if defined(_WIN32) && defined(__i386__)
#define SDKDOUBLE_MEMBER __attribute__((thiscall))
#define SDKDOUBLE_FACTORY_CALL __cdecl
#else
#define SDKDOUBLE_MEMBER
#define SDKDOUBLE_FACTORY_CALL
#endif

namespace sdkdouble {

// generated: slots begin (tools/codegen/generate.py, from src/sdk/login_proxy.h)
inline constexpr int kSlotCount = 60;

// Slot numbers of the SDK object's operations, fixed by the SDK.
enum Slot : int {
  kSetCallBack = 0,
  kServerSendToLoginSdk = 1,
  kSetCurrentNetStatus = 2,
  kSetTestEnv = 3,
  kSetUseAPPNetRequest = 6,
  kInit = 7,
  kSendAnonymousRequest = 9,
  kSendVQTicketLoginRequest = 10,
  kSendLoginRequestEx = 11,
  kSendLoginRequest = 13,
  kSendCreditLoginReq = 14,
  kLoginByOnceToken = 15,
  kSendThirdLoginRequest = 18,
  kSendMobileSMS = 24,
  kSendMobileLoginReq = 25,
  kRegisterSendSMS = 26,
  kRegister = 28,
  kKickOff = 40,
  kLogout = 42,
  kRelease = 43,
  kGetCred = 44,
  kGetWebToken = 45,
  kGetOTP = 46,
  kGetBindMobileWebUrl = 52,
  kGetQUrlData = 53,
  kGetAppCommonData = 54,
  kGetUnionId = 55,
  kLoginH5Data = 56,
  kGetOnceLoginToken = 57,
  kGetWebTokenUrl = 59,
};
// generated: slots end

// Entries are stored type-erased and cast back to their own type by whoever calls them.
using AnyFn = void (*)();

// The object handed out by the factory: its first word points at slot 0.
struct SdkObject {
  const AnyFn* slots;
};

// Options of an outside-provider login: six text pointers.
struct ThirdLoginOption {
  const char* text[6];
};

inline constexpr std::size_t kCredRecordSize = 16416;
inline constexpr std::size_t kOtpRecordSize = 8208;
inline constexpr std::size_t kOtpTypeOffset = 8;
inline constexpr std::size_t kOtpTokenOffset = 12;

// The sink the host installs: its first word points at its four operations.
struct SinkObject {
  const AnyFn* slots;
};
using SendToAppFn = void(SDKDOUBLE_MEMBER*)(SinkObject*, const char*, std::uint32_t);
using SendToServerFn = void(SDKDOUBLE_MEMBER*)(SinkObject*, std::uint64_t, const char*);
using RefreshTokenFn = void(SDKDOUBLE_MEMBER*)(SinkObject*, std::uint64_t, const char*,
                                               std::uint32_t);
using CallbackLogFn = void(SDKDOUBLE_MEMBER*)(SinkObject*, const char*, std::uint32_t);
enum SinkSlot : int {
  kSinkSendToApp = 0,
  kSinkSendToServer = 1,
  kSinkRefreshToken = 2,
  kSinkCallbackLog = 3
};

}  // namespace sdkdouble

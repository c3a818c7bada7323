// The SDK object of the double and its factory export. The table is laid out by
// explicit slot number, so a caller that disagrees about a slot hits the wrong
// operation (and a test fails) instead of agreeing with itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sdk_double.h"
#include "sdk_double_abi.h"
#include "sdk_double_state.h"

#if defined(__GLIBCXX__) && !defined(_MSC_VER)
#include <cxxabi.h>
#define SDKDOUBLE_ITANIUM_RTTI 1
#endif

namespace sdkdouble {
namespace {

// ---- Turning arguments into recorded text ----

void Append(std::vector<std::string>& args, const char* text) {
  args.emplace_back(text != nullptr ? text : "<null>");
}
void Append(std::vector<std::string>& args, bool value) {
  args.emplace_back(value ? "true" : "false");
}
void Append(std::vector<std::string>& args, std::int32_t value) {
  args.push_back(std::to_string(value));
}
void Append(std::vector<std::string>& args, std::uint64_t value) {
  args.push_back(std::to_string(value));
}
void Append(std::vector<std::string>& args, const ThirdLoginOption* option) {
  if (option == nullptr) {
    Append(args, static_cast<const char*>(nullptr));
    return;
  }
  for (const char* text : option->text) Append(args, text);
}

template <typename... A>
void Record(int slot, A... values) {
  std::vector<std::string> args;
  (Append(args, values), ...);
  RecordCall(slot, std::move(args));
}

// ---- The operations ----

// Operations that only record their arguments.
template <int Slot, typename... A>
void SDKDOUBLE_MEMBER Recorded(SdkObject*, A... values) {
  Record(Slot, values...);
}

// Text queries: the scripted text of their slot.
template <int Slot, typename... A>
const char* SDKDOUBLE_MEMBER TextQuery(SdkObject*, A... values) {
  Record(Slot, values...);
  return TextResult(Slot);
}

// Positions the bridge must never call: record them, then stop the process so
// the mistake cannot pass unnoticed.
template <int Slot>
void SDKDOUBLE_MEMBER Unlisted(SdkObject*) {
  RecordCall(Slot, {});
  std::fprintf(stderr, "SDK double: unlisted slot %d was called\n", Slot);
  std::fflush(stderr);
  std::abort();
}

// The sink goes in first, so a hook on this slot can already drive it.
void SDKDOUBLE_MEMBER SetCallBack(SdkObject* self, SinkObject* sink) {
  SetSink(self, sink);
  Record(kSetCallBack, sink != nullptr ? "sink" : "<null>");
}

bool SDKDOUBLE_MEMBER Init(SdkObject* self, const char* appId, const char* appKey,
                           const char* platform, const char* version, bool isHome) {
  Record(kInit, appId, appKey, platform, version, isHome);
  StartNativeThreads(self);
  return InitResult();
}

void SDKDOUBLE_MEMBER Release(SdkObject* self) {
  if (const int failure = ReleaseFailure()) {
    Record(kRelease);
    if (failure == 1) throw std::runtime_error("the SDK's Release failed");
    throw failure;
  }
  try {
    Record(kRelease);
  } catch (...) {
    EndObject(self);  // a throwing hook must not keep the object alive
    throw;
  }
  EndObject(self);
}

void* SDKDOUBLE_MEMBER GetCred(SdkObject*, std::uint64_t uid) {
  Record(kGetCred, uid);
  return CredRecord();
}

void* SDKDOUBLE_MEMBER GetOTP(SdkObject*, const char* kind) {
  Record(kGetOTP, kind);
  return OtpRecord();
}

bool SDKDOUBLE_MEMBER LoginH5Data(SdkObject*, const char* data, const char* loginType) {
  Record(kLoginH5Data, data, loginType);
  return H5Result();
}

std::int32_t SDKDOUBLE_MEMBER GetOnceLoginToken(SdkObject*, char* buffer, std::int32_t capacity) {
  Record(kGetOnceLoginToken, buffer != nullptr ? "buffer" : "<null>", capacity);
  return WriteOnceToken(buffer, capacity);
}

// ---- The table ----

// An Itanium-style table: offset-to-top and type information precede slot 0,
// so RTTI readers (dynamic_cast<void*>, -fsanitize=vptr) find an ILoginProxy.
struct SlotTable {
  std::ptrdiff_t offsetToTop;
  const void* typeInfo;
  AnyFn slots[kSlotCount];
};

#if defined(SDKDOUBLE_ITANIUM_RTTI)
const abi::__class_type_info kLoginProxyTypeInfo("11ILoginProxy");
#endif

template <typename Fn>
AnyFn Entry(Fn fn) {
  return reinterpret_cast<AnyFn>(fn);
}

template <std::size_t... Slot>
void FillUnlisted(AnyFn* slots, std::index_sequence<Slot...>) {
  ((slots[Slot] = Entry(&Unlisted<static_cast<int>(Slot)>)), ...);
}

using Text = const char*;
using U64 = std::uint64_t;
using I32 = std::int32_t;

SlotTable BuildTable() {
  SlotTable table{};
#if defined(SDKDOUBLE_ITANIUM_RTTI)
  table.typeInfo = &kLoginProxyTypeInfo;
#endif
  AnyFn* t = table.slots;
  FillUnlisted(t, std::make_index_sequence<kSlotCount>{});
  t[0] = Entry(&SetCallBack);
  t[7] = Entry(&Init);
  t[43] = Entry(&Release);
  t[44] = Entry(&GetCred);
  t[46] = Entry(&GetOTP);
  t[56] = Entry(&LoginH5Data);
  t[57] = Entry(&GetOnceLoginToken);
  // generated: recorded slots begin (tools/codegen/generate.py, from src/sdk/login_proxy.h)
  t[1] = Entry(&Recorded<kServerSendToLoginSdk, U64, Text>);
  t[2] = Entry(&Recorded<kSetCurrentNetStatus, bool, I32, Text>);
  t[3] = Entry(&Recorded<kSetTestEnv, bool>);
  t[6] = Entry(&Recorded<kSetUseAPPNetRequest, bool>);
  t[9] = Entry(&Recorded<kSendAnonymousRequest, Text>);
  t[10] = Entry(&Recorded<kSendVQTicketLoginRequest, U64, I32, Text, Text>);
  t[11] = Entry(&Recorded<kSendLoginRequestEx, Text, Text, Text, Text, Text>);
  t[13] = Entry(&Recorded<kSendLoginRequest, Text, Text, Text>);
  t[14] = Entry(&Recorded<kSendCreditLoginReq, U64, Text>);
  t[15] = Entry(&Recorded<kLoginByOnceToken, U64, Text, Text, Text, Text>);
  t[18] = Entry(&Recorded<kSendThirdLoginRequest, Text, I32, const ThirdLoginOption*, Text>);
  t[24] = Entry(&Recorded<kSendMobileSMS, Text, Text>);
  t[25] = Entry(&Recorded<kSendMobileLoginReq, Text, Text, Text, Text>);
  t[26] = Entry(&Recorded<kRegisterSendSMS, Text, Text>);
  t[28] = Entry(&Recorded<kRegister, Text, Text, Text, Text>);
  t[40] = Entry(&Recorded<kKickOff, U64, Text>);
  t[42] = Entry(&Recorded<kLogout>);
  t[45] = Entry(&TextQuery<kGetWebToken>);
  t[52] = Entry(&TextQuery<kGetBindMobileWebUrl>);
  t[53] = Entry(&TextQuery<kGetQUrlData, U64, Text, Text>);
  t[54] = Entry(&TextQuery<kGetAppCommonData, U64>);
  t[55] = Entry(&TextQuery<kGetUnionId, U64, Text>);
  t[59] = Entry(&TextQuery<kGetWebTokenUrl, Text, Text, Text>);
  // generated: recorded slots end
  return table;
}

const SlotTable& Table() {
  static const SlotTable table = BuildTable();
  return table;
}

}  // namespace
}  // namespace sdkdouble

// The factory: a new object each call, or null while scripted so.
extern "C" SDKDOUBLE_API void* SDKDOUBLE_FACTORY_CALL GetIQN_PROXY_ZEMLogin(void) {
  return sdkdouble::CreateObject(sdkdouble::Table().slots);
}

// The do-nothing SDK object, its factory, and the ModuleSystem that hands the
// factory to WrapperCore in place of a loaded library.
#include "bench_sdk.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/module_system.h"

namespace zemlogin_bench {
namespace {

// Token pasting makes RESERVED(4) define Reserved4(). With override, a number the interface does
// not declare fails to compile, and each function keeps the slot the interface gives it, whatever
// the order here.
#define ZEMLOGIN_BENCH_RESERVED(n) \
  void QUON_CALL Reserved##n() override {}

// Every slot returns at once; the two the benchmarks drive remember their texts
// so the compiler cannot treat the call as dead.
class DoNothingSdk final : public ILoginProxy {
 public:
  // Null until SetCallBack runs and again after Release; Bind relies on that to tell whether a
  // core installed its sink.
  ILoginProxyCallBack* sink = nullptr;
  // Never reset, not even by Bind, so loginRequests keeps growing across benchmarks. A reader
  // takes the count before and after: 40 before and 72 after means 32 requests.
  SdkReceived received;

  QUON_RESERVED_SLOTS(ZEMLOGIN_BENCH_RESERVED)
  void QUON_CALL SetCallBack(ILoginProxyCallBack* s) override { sink = s; }
  void QUON_CALL ServerSendToLoginSdk(std::uint64_t requestId, const char* data) override {
    received.requestId = requestId;
    received.packet = data;
  }
  void QUON_CALL SetCurrentNetStatus(bool, std::int32_t, const char*) override {}
  void QUON_CALL SetTestEnv(bool) override {}
  void QUON_CALL SetUseAPPNetRequest(bool) override {}
  bool QUON_CALL Init(const char*, const char*, const char*, const char*, bool) override {
    return true;
  }
  void QUON_CALL SendAnonymousRequest(const char*) override {}
  void QUON_CALL SendVQTicketLoginRequest(std::uint64_t, std::int32_t, const char*,
                                          const char*) override {}
  void QUON_CALL SendLoginRequestEx(const char*, const char*, const char*, const char*,
                                    const char*) override {}
  void QUON_CALL SendLoginRequest(const char* user, const char* pwdDigest, const char*) override {
    received.user = user;
    received.passwordDigest = pwdDigest;
    ++received.loginRequests;
  }
  void QUON_CALL SendCreditLoginReq(std::uint64_t, const char*) override {}
  void QUON_CALL LoginByOnceToken(std::uint64_t, const char*, const char*, const char*,
                                  const char*) override {}
  void QUON_CALL SendThirdLoginRequest(const char*, quonThirdLoginStyle, const ThirdLoginOption*,
                                       const char*) override {}
  void QUON_CALL SendMobileSMS(const char*, const char*) override {}
  void QUON_CALL SendMobileLoginReq(const char*, const char*, const char*, const char*) override {}
  void QUON_CALL RegisterSendSMS(const char*, const char*) override {}
  void QUON_CALL Register(const char*, const char*, const char*, const char*) override {}
  void QUON_CALL KickOff(std::uint64_t, const char*) override {}
  void QUON_CALL Logout() override {}
  void QUON_CALL Release() override { sink = nullptr; }
  QuonGetCredRsp* QUON_CALL GetCred(std::uint64_t) override { return nullptr; }
  const char* QUON_CALL GetWebToken() override { return ""; }
  QuonRegInfo* QUON_CALL GetOTP(const char*) override { return nullptr; }
  const char* QUON_CALL GetBindMobileWebUrl() override { return ""; }
  const char* QUON_CALL GetQUrlData(std::uint64_t, const char*, const char*) override { return ""; }
  const char* QUON_CALL GetAppCommonData(std::uint64_t) override { return ""; }
  const char* QUON_CALL GetUnionId(std::uint64_t, const char*) override { return ""; }
  bool QUON_CALL LoginH5Data(const char*, const char*) override { return true; }
  std::int32_t QUON_CALL GetOnceLoginToken(char*, std::int32_t) override { return 0; }
  const char* QUON_CALL GetWebTokenUrl(const char*, const char*, const char*) override {
    return "";
  }
};

#undef ZEMLOGIN_BENCH_RESERVED

// One SDK object per process, as the real library has; the benchmarks run on
// one thread and bind one wrapper at a time.
DoNothingSdk& TheSdk() {
  // Built on the first call, so it is ready even when a static initialiser asks for it. Wrappers
  // alive together share it: the last one bound owns the sink slot, and requests from all of them
  // land in the same counters.
  static DoNothingSdk sdk;
  return sdk;
}

// Hands out the shared object without passing ownership.
ILoginProxy* QUON_EXPORT_CALL DoNothingFactory() { return &TheSdk(); }

// Every load "succeeds" and the only export is the factory above.
class FactoryModules final : public ZemLogin::platform::ModuleSystem {
 public:
  const ZemLogin::platform::Conventions& Names() const override { return names_; }
  std::optional<std::u16string> LoadedModulePath(const std::u16string&) override {
    return std::nullopt;
  }
  ZemLogin::platform::ModuleHandle LoadLibraryAtPath(const std::u16string&) override {
    // The member's address serves as a non-null handle; the int itself is never read.
    return &handle_;
  }
  ZemLogin::platform::ModuleHandle LoadLibraryFromSystem(const std::u16string&) override {
    return &handle_;
  }
  void* FindExport(ZemLogin::platform::ModuleHandle, const char* name) override {
    // Comparing through std::string matches the characters, not the pointers, and needs a non-null
    // name. The void* must be cast back to the factory's exact type and calling convention before
    // it is called.
    return std::string(name) == kSdkFactoryExport ? reinterpret_cast<void*>(&DoNothingFactory)
                                                  : nullptr;
  }
  void FreeModule(ZemLogin::platform::ModuleHandle) override {}
  void WriteDebugLine(const std::u16string&) override {}

 private:
  // Kept as a member because Names() returns a reference, which lasts as long as this object.
  ZemLogin::platform::Conventions names_{u"Kelvara.dll", u"quonzem.dll", u'/'};
  int handle_ = 0;
};

}  // namespace

std::shared_ptr<ZemLogin::platform::ModuleSystem> DoNothingModules() {
  return std::make_shared<FactoryModules>();
}

// Binds `core` to the do-nothing SDK and returns the sink `core` installed.
ILoginProxyCallBack& Bind(ZemLogin::WrapperCore& core) {
  // Cleared first, or a sink left by an earlier wrapper would pass the null check below although
  // this core installed none.
  TheSdk().sink = nullptr;
  // The order matters: InitWrapper has to run before the sink is read.
  if (!core.InitWrapper(std::u16string(u"1.0"), std::u16string(u"appid"), std::u16string(u"appkey"),
                        false, false) ||
      TheSdk().sink == nullptr) {
    throw std::runtime_error("the do-nothing SDK did not bind");
  }
  return *TheSdk().sink;
}

BoundWrapper::BoundWrapper()
    : wrapper_(std::make_unique<ZemLogin::WrapperCore>(DoNothingModules())) {
  // The returned sink is dropped because sink() reads the SDK's slot afresh. If Bind throws,
  // wrapper_ is already built and is destroyed normally.
  Bind(*wrapper_);
}

BoundWrapper::~BoundWrapper() = default;

// Gives the sink of whichever wrapper was bound last, unlike BoundHandle, which remembers its own.
ILoginProxyCallBack& BoundWrapper::sink() { return *TheSdk().sink; }
ILoginProxy& BoundWrapper::sdk() { return TheSdk(); }
const SdkReceived& BoundWrapper::received() const { return TheSdk().received; }

// handle_ is declared before sink_ and so is built first; Bind needs its core alive.
BoundHandle::BoundHandle() : handle_(DoNothingModules()), sink_(&Bind(handle_.core)) {}

// Delegating gives the new handle a name, so the base class and Bind both get the same one.
BoundLoginWrapper::BoundLoginWrapper()
    : BoundLoginWrapper(new zemlogin_wrapper(DoNothingModules())) {}
BoundLoginWrapper::BoundLoginWrapper(zemlogin_wrapper* handle)
    : LoginWrapper(handle), sink_(&Bind(handle->core)) {}

}  // namespace zemlogin_bench

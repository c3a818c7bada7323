// WrapperCore lifecycle: loading and binding the SDK, and teardown.
#include "wrapper/wrapper_core.h"

#include <exception>
#include <new>
#include <utility>

#include "platform/module_system.h"
#include "sdk/login_proxy.h"
#include "support/text_conversion.h"
#include "wrapper/contained_failure.h"
#include "wrapper/host_args.h"
#include "wrapper/init_diagnosis.h"
#include "wrapper/sdk_locator.h"
#include "wrapper/zem_watcher.h"

namespace ZemLogin {

WrapperCore::WrapperCore() : WrapperCore(platform::NativeModuleSystem()) {}

WrapperCore::WrapperCore(std::shared_ptr<platform::ModuleSystem> modules)
    : m_modules(modules ? std::move(modules) : platform::NativeModuleSystem()) {}

WrapperCore::~WrapperCore() {
  // Inside its own callback Dispose is refused, and the sink must not outlive
  // the wrapper attached: cut it off and leave it to the SDK object.
  if (InsideOwnCall() && m_watcher) {
    ReportRefusal(*m_modules, "WrapperCore::~WrapperCore");
    m_watcher->Detach();
    static_cast<void>(m_watcher.release());
    return;
  }
  Dispose();
}

bool WrapperCore::InitWrapper(const HostText& versionStr, const HostText& qnappidStr,
                              const HostText& qnappkeyStr, bool isHome, bool isTestEnv) {
  return Initialise(versionStr, qnappidStr, qnappkeyStr, isHome, isTestEnv, nullptr);
}

bool WrapperCore::InitWrapperEx(const HostText& versionStr, const HostText& qnappidStr,
                                const HostText& qnappkeyStr, bool isHome, bool isTestEnv,
                                bool isUseWS) {
  return Initialise(versionStr, qnappidStr, qnappkeyStr, isHome, isTestEnv, &isUseWS);
}

bool WrapperCore::Initialise(const HostText& versionStr, const HostText& qnappidStr,
                             const HostText& qnappkeyStr, bool isHome, bool isTestEnv,
                             const bool* isUseWS) {
  if (RefuseInitialisationInsideOwnCall()) return false;
  // Built here and published whole once decided, so readers never see it half done.
  InitOutcome result;
  const auto decided = [&](InitStage step) { PublishInitResult(std::move(result), step); };
  if (!IsPresent(versionStr) || !IsPresent(qnappidStr) || !IsPresent(qnappkeyStr)) {
    result.missing = DescribeMissingArguments(versionStr, qnappidStr, qnappkeyStr);
    decided(InitStage::kArgumentMissing);
    return false;
  }

  // What the steps below are doing, for the result of a failure that ends them.
  const char* running = "tearing down the previous binding";
  const auto failed = [&](InitFailure failure) {
    result.failure = failure;
    result.failedWhile = running;
    decided(InitStage::kFailedUnexpectedly);
  };
  try {
    // Storing a new binding over a live one would leak the old SDK object and
    // leave it able to call a sink that is about to be orphaned.
    Dispose();

    running = "locating the SDK library";
    const SdkLocation location = LocateSdkLibrary(*m_modules);
    result.path = location.path;
    result.bareName = !location.besideBridge;
    running = "loading the SDK library";
    m_handle = location.besideBridge ? m_modules->LoadLibraryAtPath(location.path)
                                     : m_modules->LoadLibraryFromSystem(location.path);
    if (!m_handle) {
      running = "finding out why the SDK library did not load";
      DiagnoseFailedLoad(*m_modules, location, result);
      decided(InitStage::kLibraryNotLoaded);
      return false;
    }

    running = "looking up the SDK's factory";
    auto factory = reinterpret_cast<GetIQN_PROXY_ZEMLoginFn>(
        m_modules->FindExport(m_handle, kSdkFactoryExport));
    if (!factory) {
      const platform::LoadFailure failure = m_modules->LastLoadFailure();
      result.errorCode = failure.code;
      result.errorText = failure.text;
      m_modules->FreeModule(std::exchange(m_handle, nullptr));
      decided(InitStage::kFactoryMissing);
      return false;
    }
    running = "calling the SDK's factory";
    ILoginProxy* const sdk = factory();
    m_zemLogin = sdk;
    if (!sdk) {
      m_modules->FreeModule(std::exchange(m_handle, nullptr));
      decided(InitStage::kFactoryReturnedNull);
      return false;
    }

    running = "installing the callback sink";
    m_watcher = std::make_unique<ZEMWatcher>(*this, m_modules);
    sdk->SetCallBack(m_watcher.get());

    running = "converting the arguments to ANSI";
    const std::string version = HostToAnsi(versionStr);
    const std::string appId = HostToAnsi(qnappidStr);
    const std::string appKey = HostToAnsi(qnappkeyStr);
    running = "calling the SDK's Init";
    const bool initialised =
        sdk->Init(appId.c_str(), appKey.c_str(), "PC", version.c_str(), isHome);
    running = "calling the SDK's SetUseAPPNetRequest";
    if (isUseWS) sdk->SetUseAPPNetRequest(*isUseWS);
    running = "calling the SDK's SetTestEnv";
    if (isTestEnv) sdk->SetTestEnv(true);
    decided(initialised ? InitStage::kSucceeded : InitStage::kInitReturnedFalse);
    return initialised;
  } catch (const std::bad_alloc&) {
    failed(InitFailure::kOutOfMemory);
    return false;
  } catch (const std::exception&) {
    // A standard exception answers false, as designed; whatever was stored
    // before it stays.
    failed(InitFailure::kStandard);
    return false;
  } catch (...) {
    // Any other kind is not the bridge's to turn into false: it goes on to the
    // caller, with the binding as far as it got.
    failed(InitFailure::kOther);
    throw;
  }
}

bool WrapperCore::RefuseInitialisationInsideOwnCall() {
  if (!InsideOwnCall()) return false;
  // Tearing the old binding down from inside its own callback: see Dispose.
  ReportRefusal(*m_modules, "WrapperCore::InitWrapper");
  PublishInitResult(InitOutcome{}, InitStage::kRefusedInsideCallback);
  return true;
}

void WrapperCore::PublishInitResult(InitOutcome result, InitStage step) {
  result.step = step;
  try {
    result.summary = Summarise(result);
  } catch (...) {
    // Out of memory: the step alone says what happened.
  }
  const std::lock_guard<std::mutex> guard(m_lastInitLock);
  m_lastInit = std::move(result);
}

InitOutcome WrapperCore::LastInitResult() const {
  const std::lock_guard<std::mutex> guard(m_lastInitLock);
  return m_lastInit;
}

void WrapperCore::Dispose() {
  if (InsideOwnCall()) {
    // Releasing the SDK object from inside its own callback could deadlock in
    // the SDK or free the sink under the call: refused.
    ReportRefusal(*m_modules, "WrapperCore::Dispose");
    return;
  }
  // The SDK object goes first: until Release returns it may still call the sink.
  ILoginProxy* const proxy = m_zemLogin.exchange(nullptr);
  bool released = true;
  if (proxy) {
    try {
      proxy->Release();
    } catch (...) {
      released = false;
      ReportContainedFailure(*m_modules, "WrapperCore::Dispose");
    }
  }
  if (released) {
    m_watcher.reset();
  } else if (m_watcher) {
    // The object survived its failed Release and may still call the sink: keep
    // the sink alive for good, cut off from this wrapper.
    m_watcher->Detach();
    static_cast<void>(m_watcher.release());
  }
  // The library stays loaded for the life of the process, as the SDK expects.
}

namespace {

// The calls of wrappers the current thread is inside, innermost first: a chain
// of CallScope objects on this thread's stack. A plain pointer, so the thread
// has nothing to destroy at its exit.
thread_local const WrapperCore::CallScope* t_innermostCall = nullptr;

}  // namespace

WrapperCore::CallScope::CallScope(const WrapperCore& wrapper)
    : m_wrapper(&wrapper), m_outer(t_innermostCall) {
  t_innermostCall = this;
}

WrapperCore::CallScope::~CallScope() { t_innermostCall = m_outer; }

void WrapperCore::AwaitReplacedHandlers() const {
  if (m_replacementWaits.load() && !InsideOwnCall()) m_raises.AwaitRaisesInProgress();
}

bool WrapperCore::InsideOwnCall() const {
  for (const CallScope* call = t_innermostCall; call; call = call->m_outer) {
    if (call->m_wrapper == this) return true;
  }
  return false;
}

}  // namespace ZemLogin

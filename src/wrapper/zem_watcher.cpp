// The callback sink: forwards every SDK callback to its wrapper.
#include "wrapper/zem_watcher.h"

#include <thread>
#include <utility>

#include "platform/module_system.h"
#include "platform/platform.h"
#include "wrapper/contained_failure.h"
#include "wrapper/failure_policy.h"
#include "wrapper/wrapper_core.h"

namespace ZemLogin {

// The wrapper is held as a plain pointer and not owned; Detach clears it.
ZEMWatcher::ZEMWatcher(WrapperCore& wrapper, std::shared_ptr<platform::ModuleSystem> debugOutput)
    : m_wrapper(&wrapper), m_debugOutput(std::move(debugOutput)) {}

ZEMWatcher::~ZEMWatcher() = default;

template <class Call>
void ZEMWatcher::Forward(const char* operation, Call&& call) noexcept {
  static_assert(failure_policy::kSinkCallback == OnFailure::kContained,
                "nothing travels back into the SDK");
  const detail::StripedCount::Entry inFlight = m_inFlight.Enter(platform::ThreadNumber());
  try {
    if (WrapperCore* wrapper = m_wrapper.load()) {
      const WrapperCore::CallScope scope(*wrapper);
      call(*wrapper);
    }
  } catch (...) {
    ReportContainedFailure(*m_debugOutput, operation);
  }
  detail::StripedCount::Leave(inFlight);
}

void ZEMWatcher::SendToApp(const char* data, std::uint32_t length) {
  Forward("ZEMWatcher::SendToApp",
          [&](WrapperCore& wrapper) { wrapper.LoginSdkSendToApp(data, length); });
}

void ZEMWatcher::SendToServer(std::uint64_t requestId, const char* data) {
  Forward("ZEMWatcher::SendToServer",
          [&](WrapperCore& wrapper) { wrapper.LoginSdkSendToServer(requestId, data); });
}

void ZEMWatcher::RefreshTokenCallback(std::uint64_t, const char*, std::uint32_t) {}

void ZEMWatcher::CallbackLog(const char* data, std::uint32_t length) {
  Forward("ZEMWatcher::CallbackLog",
          [&](WrapperCore& wrapper) { wrapper.OnSDKLogCallback(data, length); });
}

void ZEMWatcher::Detach() {
  m_wrapper.store(nullptr);
  detail::HeavyFence();  // a callback not yet counted now reads the null
  for (auto busy = detail::StripedCount::kEveryStripe; (busy = m_inFlight.Busy(busy)) != 0;) {
    std::this_thread::yield();
  }
}

}  // namespace ZemLogin

// ZEMWatcher: the callback sink the SDK calls; it forwards to its wrapper.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "sdk/login_proxy.h"
#include "zemlogin/striped_count.h"

namespace ZemLogin {

class WrapperCore;
namespace platform {
class ModuleSystem;
}

// Each callback forwards at once to the wrapper and returns when it returns.
// Nothing thrown on the host's side travels into the SDK: a callback contains
// any exception and reports it as one debug line naming the operation.
class ZEMWatcher final : public ILoginProxyCallBack {
 public:
  ZEMWatcher(WrapperCore& wrapper, std::shared_ptr<platform::ModuleSystem> debugOutput);
  ~ZEMWatcher();
  ZEMWatcher(const ZEMWatcher&) = delete;
  ZEMWatcher& operator=(const ZEMWatcher&) = delete;

  void QUON_CALL SendToApp(const char* data, std::uint32_t length) override;
  void QUON_CALL SendToServer(std::uint64_t requestId, const char* data) override;
  // Ignored: the bridge has no use for refreshed tokens.
  void QUON_CALL RefreshTokenCallback(std::uint64_t uid, const char* token,
                                      std::uint32_t len) override;
  void QUON_CALL CallbackLog(const char* data, std::uint32_t length) override;

  // Cuts the sink off its wrapper, for an SDK object that may still call it
  // (its Release failed): later callbacks are dropped, and this returns once no
  // callback on another thread is still inside the wrapper. Must not be called
  // from inside one of this sink's callbacks.
  void Detach();

 private:
  template <class Call>
  void Forward(const char* operation, Call&& call) noexcept;

  std::atomic<WrapperCore*> m_wrapper;
  // Callbacks between their entry and their exit, counted apart per stripe of
  // threads; sequentially consistent with m_wrapper, so Detach cannot miss one
  // that saw the wrapper.
  detail::StripedCount m_inFlight;
  // Shared, so a sink that outlives its wrapper can still report.
  const std::shared_ptr<platform::ModuleSystem> m_debugOutput;
};

}  // namespace ZemLogin

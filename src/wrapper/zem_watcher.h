// ZEMWatcher: the callback sink the SDK calls; it forwards to its wrapper.
#pragma once

#include <cstdint>

#include "sdk/login_proxy.h"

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
  ZEMWatcher(WrapperCore& wrapper, platform::ModuleSystem& debugOutput);
  ~ZEMWatcher();
  ZEMWatcher(const ZEMWatcher&) = delete;
  ZEMWatcher& operator=(const ZEMWatcher&) = delete;

  void QUON_CALL SendToApp(const char* data, std::uint32_t length) override;
  void QUON_CALL SendToServer(std::uint64_t requestId, const char* data) override;
  // Ignored: the bridge has no use for refreshed tokens.
  void QUON_CALL RefreshTokenCallback(std::uint64_t uid, const char* token,
                                      std::uint32_t len) override;
  void QUON_CALL CallbackLog(const char* data, std::uint32_t length) override;

 private:
  WrapperCore& m_wrapper;
  platform::ModuleSystem& m_debugOutput;
};

}  // namespace ZemLogin

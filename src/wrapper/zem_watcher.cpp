// The callback sink: forwards every SDK callback to its wrapper.
#include "wrapper/zem_watcher.h"

#include "platform/module_system.h"
#include "wrapper/contained_failure.h"
#include "wrapper/wrapper_core.h"

namespace ZemLogin {

ZEMWatcher::ZEMWatcher(WrapperCore& wrapper, platform::ModuleSystem& debugOutput)
    : m_wrapper(wrapper), m_debugOutput(debugOutput) {}

ZEMWatcher::~ZEMWatcher() = default;

void ZEMWatcher::SendToApp(const char* data, std::uint32_t length) {
  try {
    m_wrapper.LoginSdkSendToApp(data, length);
  } catch (...) {
    ReportContainedFailure(m_debugOutput, "ZEMWatcher::SendToApp");
  }
}

void ZEMWatcher::SendToServer(std::uint64_t requestId, const char* data) {
  try {
    m_wrapper.LoginSdkSendToServer(requestId, data);
  } catch (...) {
    ReportContainedFailure(m_debugOutput, "ZEMWatcher::SendToServer");
  }
}

void ZEMWatcher::RefreshTokenCallback(std::uint64_t, const char*, std::uint32_t) {}

void ZEMWatcher::CallbackLog(const char* data, std::uint32_t length) {
  try {
    m_wrapper.OnSDKLogCallback(data, length);
  } catch (...) {
    ReportContainedFailure(m_debugOutput, "ZEMWatcher::CallbackLog");
  }
}

}  // namespace ZemLogin

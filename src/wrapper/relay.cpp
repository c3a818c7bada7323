// Packet relay between SDK and host, network status, and SDK log lines.
#include "sdk/login_proxy.h"
#include "support/text_conversion.h"
#include "wrapper/wrapper_core.h"

namespace ZemLogin {

void WrapperCore::LoginSdkSendToServer(std::uint64_t reqId, const char* data) {
  if (!OnSendToServer.HasSubscribers()) return;
  OnSendToServer.Raise(reqId, AnsiToHost(data));
}

void WrapperCore::ServerSendToLoginSdk(std::uint64_t reqId, const HostString& data) {
  if (!m_zemLogin) return;
  const std::string packet = HostToAnsi(data);
  m_zemLogin->ServerSendToLoginSdk(reqId, packet.c_str());
}

void WrapperCore::SetCurrentNetStatus(bool IsConnect, std::int32_t NetType,
                                      const HostString& ServerHost, bool IsTestEnv) {
  if (!m_zemLogin) return;
  const std::string host = HostToAnsi(ServerHost);
  m_zemLogin->SetCurrentNetStatus(IsConnect, NetType, host.c_str());
  if (IsTestEnv) m_zemLogin->SetTestEnv(true);
  OnEventWSSeted.Raise(IsConnect);
}

void WrapperCore::SetUseAPPNetRequest(bool IsUse) {
  if (m_zemLogin) m_zemLogin->SetUseAPPNetRequest(IsUse);
}

void WrapperCore::OnSDKLogCallback(const char* data, std::uint32_t) {
  if (!OnSDKLogMsg.HasSubscribers()) return;
  OnSDKLogMsg.Raise(AnsiToHost(data));
}

}  // namespace ZemLogin

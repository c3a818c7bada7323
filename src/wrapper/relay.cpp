// Packet relay between SDK and host, network status, and SDK log lines.
#include <cstddef>
#include <optional>

#include "sdk/login_proxy.h"
#include "support/text_conversion.h"
#include "wrapper/wrapper_core.h"

namespace ZemLogin {

void WrapperCore::LoginSdkSendToServer(std::uint64_t reqId, const char* data) {
  const auto handler = OnSendToServer.Get();
  if (!handler) return;
  const HostText packet = AnsiToHost(data);
  handler(reqId, packet->data(), packet->size());
}

void WrapperCore::ServerSendToLoginSdk(std::uint64_t reqId, const HostText& data) {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return;
  const std::string packet = HostToAnsi(data);
  sdk->ServerSendToLoginSdk(reqId, packet.c_str());
}

void WrapperCore::SetCurrentNetStatus(bool IsConnect, std::int32_t NetType,
                                      const HostText& ServerHost, bool IsTestEnv) {
  ILoginProxy* const sdk = BoundSdk();
  if (!sdk) return;
  const std::string host = HostToAnsi(ServerHost);
  sdk->SetCurrentNetStatus(IsConnect, NetType, host.c_str());
  if (IsTestEnv) sdk->SetTestEnv(true);
  if (const auto handler = OnEventWSSeted.Get()) handler(IsConnect ? 1 : 0);
}

void WrapperCore::SetUseAPPNetRequest(bool IsUse) {
  ILoginProxy* const sdk = BoundSdk();
  if (sdk) sdk->SetUseAPPNetRequest(IsUse);
}

namespace {
// Log lines up to this long, in ASCII, are widened on the stack.
constexpr std::size_t kShortLogLine = 256;
}  // namespace

void WrapperCore::OnSDKLogCallback(const char* data, std::uint32_t) {
  const auto handler = OnSDKLogMsg.Get();
  if (!handler) return;
  // The SDK logs often and mostly in short ASCII lines: no allocation for those.
  char16_t units[kShortLogLine + 1];
  if (const std::optional<std::size_t> length = WidenShortAscii(data, units, kShortLogLine)) {
    handler(units, *length);
    return;
  }
  const HostText line = AnsiToHost(data);
  handler(line->data(), line->size());
}

}  // namespace ZemLogin

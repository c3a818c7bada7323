// C interface: the packet relay, network status and the sink's entry points.
// Each runs under its row of wrapper/failure_policy.h and reports its
// failures: the sink's entry points too, as here the host calls them itself
// and a handler that fails was raised by that call (the SDK's own calls go
// through the sink, which contains them).
#include <cstdint>

#include "capi/c_interface.h"

using ZemLogin::WrapperCore;
using ZemLogin::cinterface::In;
using ZemLogin::cinterface::Run;
namespace failure_policy = ZemLogin::failure_policy;

extern "C" {

// Here data goes on as the bare pointer, without a length or a conversion. The opposite direction,
// zemlogin_server_send_to_login_sdk, takes UTF-16 units with an explicit length.
void ZEMLOGIN_CALL zemlogin_login_sdk_send_to_server(zemlogin_wrapper* wrapper,
                                                     std::uint64_t requestId, const char* data) {
  // This form of Run takes no fallback value, as a void function has no result through which to
  // show a failure.
  Run<failure_policy::kLoginSdkSendToServer>(
      wrapper, "zemlogin_login_sdk_send_to_server",
      [&](WrapperCore& core) { core.LoginSdkSendToServer(requestId, data); });
}

void ZEMLOGIN_CALL zemlogin_server_send_to_login_sdk(zemlogin_wrapper* wrapper,
                                                     std::uint64_t requestId,
                                                     const zemlogin_char16* data,
                                                     size_t dataLength) {
  Run<failure_policy::kServerSendToLoginSdk>(
      wrapper, "zemlogin_server_send_to_login_sdk",
      [&](WrapperCore& core) { core.ServerSendToLoginSdk(requestId, In(data, dataLength)); });
}

void ZEMLOGIN_CALL zemlogin_set_current_net_status(zemlogin_wrapper* wrapper,
                                                   std::int32_t isConnect, std::int32_t netType,
                                                   const zemlogin_char16* serverHost,
                                                   size_t serverHostLength,
                                                   std::int32_t isTestEnv) {
  Run<failure_policy::kSetCurrentNetStatus>(
      wrapper, "zemlogin_set_current_net_status", [&](WrapperCore& core) {
        // The flags cross the C boundary as 32-bit integers, and any nonzero value counts as true:
        // 1, 2 and -1 all mean connected. netType is a value rather than a flag, so it is handed
        // on unchanged.
        core.SetCurrentNetStatus(isConnect != 0, netType, In(serverHost, serverHostLength),
                                 isTestEnv != 0);
      });
}

void ZEMLOGIN_CALL zemlogin_set_use_app_net_request(zemlogin_wrapper* wrapper, std::int32_t isUse) {
  // The policy row is chosen at compile time as a template argument, so each entry point has to
  // name its own row; one copied from a neighbour would compile just as well.
  Run<failure_policy::kSetUseAPPNetRequest>(
      wrapper, "zemlogin_set_use_app_net_request",
      [&](WrapperCore& core) { core.SetUseAPPNetRequest(isUse != 0); });
}

void ZEMLOGIN_CALL zemlogin_on_sdk_log_callback(zemlogin_wrapper* wrapper, const char* data,
                                                std::uint32_t length) {
  Run<failure_policy::kOnSDKLogCallback>(
      wrapper, "zemlogin_on_sdk_log_callback",
      [&](WrapperCore& core) { core.OnSDKLogCallback(data, length); });
}

void ZEMLOGIN_CALL zemlogin_login_sdk_send_to_app(zemlogin_wrapper* wrapper, const char* data,
                                                  std::uint32_t length) {
  // Same shape as the log callback, but under its own policy row, so the two can be given
  // different failure handling.
  Run<failure_policy::kLoginSdkSendToApp>(
      wrapper, "zemlogin_login_sdk_send_to_app",
      [&](WrapperCore& core) { core.LoginSdkSendToApp(data, length); });
}

}  // extern "C"

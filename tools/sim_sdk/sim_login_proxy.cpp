// The simulated SDK's life cycle and settings: creation, release, the host's
// sink, initialisation and the network status. Requests are in sim_requests.cpp,
// replies and pushes in sim_replies.cpp, the queries in sim_queries.cpp.
#include "sim_sdk/sim_login_proxy.h"

#include "sim_sdk/sim_text.h"

namespace zemsim {

SimLoginProxy::SimLoginProxy(std::chrono::milliseconds timeout)
    : requests_(std::make_unique<RequestTable>(
          timeout, [this](std::uint64_t id, const PendingRequest& r) { OnExpired(id, r); })) {}

SimLoginProxy::~SimLoginProxy() = default;

void SimLoginProxy::Release() {
  // The timer thread may be in the middle of a notice; it must finish before the
  // object it reads goes away.
  requests_.reset();
  delete this;
}

void SimLoginProxy::SetCallBack(ILoginProxyCallBack* sink) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    sink_ = sink;
  }
  Log(sink ? "callback installed" : "callback removed");
}

void SimLoginProxy::Notify(const std::string& text) {
  ILoginProxyCallBack* sink;
  {
    std::lock_guard<std::mutex> guard(lock_);
    sink = sink_;
  }
  if (sink) sink->SendToApp(text.c_str(), static_cast<std::uint32_t>(text.size()));
}

void SimLoginProxy::Log(const std::string& line) {
  ILoginProxyCallBack* sink;
  {
    std::lock_guard<std::mutex> guard(lock_);
    sink = sink_;
  }
  const std::string text = "[sim-sdk] " + line;
  if (sink) sink->CallbackLog(text.c_str(), static_cast<std::uint32_t>(text.size()));
}

bool SimLoginProxy::Init(const char* appId, const char* appKey, const char* platform,
                         const char* version, bool isHome) {
  if (Text(appId).empty() || Text(appKey).empty()) {
    Log("init refused: application id and key are required");
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    initialised_ = true;
    appId_ = Text(appId);
    platform_ = Text(platform);
    version_ = Text(version);
  }
  Log("init: appid " + Text(appId) + ", platform " + Text(platform) + ", version " + Text(version) +
      (isHome ? ", home edition" : ""));
  return true;
}

void SimLoginProxy::SetCurrentNetStatus(bool connected, std::int32_t netType, const char* host) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    connected_ = connected;
    serverHost_ = Text(host);
  }
  Log(std::string("network ") + (connected ? "up" : "down") + " (type " + std::to_string(netType) +
      (Text(host).empty() ? "" : ", " + Text(host)) + ")");
}

void SimLoginProxy::SetTestEnv(bool on) {
  Log(std::string("test environment ") + (on ? "on" : "off"));
}

void SimLoginProxy::SetUseAPPNetRequest(bool use) {
  Log(std::string("application network channel ") + (use ? "on" : "off"));
}

}  // namespace zemsim

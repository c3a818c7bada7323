// A login SDK that does nothing, bound into a real WrapperCore through a
// stand-in ModuleSystem: what the benchmarks measure is the bridge alone.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/login_proxy.h"
#include "wrapper/c_interface.h"
#include "wrapper/wrapper_core.h"
#include "zemlogin/login_wrapper.h"

namespace zemlogin_bench {

// What the do-nothing SDK last received on the two slots the benchmarks drive.
struct SdkReceived {
  std::uint64_t requestId = 0;
  const char* packet = nullptr;  // ServerSendToLoginSdk
  const char* user = nullptr;    // SendLoginRequest
  const char* passwordDigest = nullptr;
  std::uint64_t loginRequests = 0;  // SendLoginRequest calls so far
};

// The stand-in ModuleSystem that hands the do-nothing SDK's factory to whoever
// initialises through it: for binding a wrapper other than BoundWrapper's.
std::shared_ptr<ZemLogin::platform::ModuleSystem> DoNothingModules();

// A wrapper bound to the do-nothing SDK (InitWrapper has returned true), the
// sink it installed, and what the SDK received.
class BoundWrapper {
 public:
  BoundWrapper();
  ~BoundWrapper();
  BoundWrapper(const BoundWrapper&) = delete;
  BoundWrapper& operator=(const BoundWrapper&) = delete;

  ZemLogin::WrapperCore& wrapper() { return *wrapper_; }
  // The sink, called the way the SDK calls it.
  ILoginProxyCallBack& sink();
  // The SDK object, called the way the benchmarks' floors call it.
  ILoginProxy& sdk();
  const SdkReceived& received() const;

 private:
  std::unique_ptr<ZemLogin::WrapperCore> wrapper_;
};

// A C handle bound to the do-nothing SDK the way BoundWrapper binds its core,
// and the sink it installed.
class BoundHandle {
 public:
  BoundHandle();
  zemlogin_wrapper* get() { return &handle_; }
  ILoginProxyCallBack& sink() { return *sink_; }

 private:
  zemlogin_wrapper handle_;
  ILoginProxyCallBack* sink_;
};

// The host's whole path: a LoginWrapper over a C handle bound to the do-nothing
// SDK, and the sink the handle installed.
class BoundLoginWrapper : public ZemLogin::LoginWrapper {
 public:
  BoundLoginWrapper();
  ILoginProxyCallBack& sink() { return *sink_; }

 private:
  explicit BoundLoginWrapper(zemlogin_wrapper* handle);
  ILoginProxyCallBack* sink_;
};

}  // namespace zemlogin_bench

// Test-side views of the double's binary interface: calling an object slot by
// number, and a fake sink that records what the double sends it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sdk_double/sdk_double_abi.h"

extern "C" void* SDKDOUBLE_FACTORY_CALL GetIQN_PROXY_ZEMLogin(void);

namespace sdkdouble::testing {

// Calls slot `slot` of `object` as a host built against the SDK would.
template <typename R, typename... A>
R CallSlot(void* object, int slot, A... args) {
  using Fn = R(SDKDOUBLE_MEMBER*)(void*, A...);
  return (reinterpret_cast<Fn*>(*static_cast<void**>(object)))[slot](object, args...);
}

// A sink laid out like the host's: its first word points at its four
// operations. Every call lands in `received` as "<operation> <arguments>".
struct FakeSink {
  const AnyFn* slots = Slots();  // must stay the first member
  // Called on the sink's thread after each call is stored.
  void (*onCall)(FakeSink& sink) = nullptr;
  std::mutex mutex;
  std::vector<std::string> received;

  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> lock(mutex);
    return received;
  }

 private:
  static std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

  void Add(std::string line) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      received.push_back(std::move(line));
    }
    if (onCall != nullptr) onCall(*this);
  }

  static void SDKDOUBLE_MEMBER SendToApp(FakeSink* self, const char* data, std::uint32_t length) {
    self->Add("SendToApp " + Text(data) + " " + std::to_string(length));
  }
  static void SDKDOUBLE_MEMBER SendToServer(FakeSink* self, std::uint64_t id, const char* data) {
    self->Add("SendToServer " + std::to_string(id) + " " + Text(data));
  }
  static void SDKDOUBLE_MEMBER RefreshToken(FakeSink* self, std::uint64_t uid, const char* token,
                                            std::uint32_t length) {
    self->Add("RefreshTokenCallback " + std::to_string(uid) + " " + Text(token) + " " +
              std::to_string(length));
  }
  static void SDKDOUBLE_MEMBER CallbackLog(FakeSink* self, const char* data, std::uint32_t length) {
    self->Add("CallbackLog " + Text(data) + " " + std::to_string(length));
  }

  static const AnyFn* Slots() {
    static const AnyFn slots[4] = {
        reinterpret_cast<AnyFn>(&SendToApp), reinterpret_cast<AnyFn>(&SendToServer),
        reinterpret_cast<AnyFn>(&RefreshToken), reinterpret_cast<AnyFn>(&CallbackLog)};
    return slots;
  }
};

}  // namespace sdkdouble::testing

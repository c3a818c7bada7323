// Subscribes to every event of a wrapper (apart from the relay's) and records what the host heard,
// one readable line per raised event.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "testsupport/utf8.h"
#include "zemlogin/login_wrapper.h"

namespace ZemLogin::testing {

// UTF-8 rendering of a host string; "<absent>" for an absent one.
inline std::string Show(const HostString& text) {
  // An empty string shows as nothing between the separators, so a test can tell it from an absent
  // one: "OnJumpUrl(, <absent>)" has an empty first argument and an absent second.
  return text ? testsupport::Utf8(*text) : "<absent>";
}

// The handlers capture this and nothing here removes them, so a recorder must outlive the last
// event its wrapper raises. The mutex member also makes it impossible to copy or move, which keeps
// the captured pointer right.
class EventRecorder {
 public:
  // Each handler builds its whole line from its arguments during the call, so no reference to a
  // host string is kept after the event returns. Arguments appear in the event's own order.
  explicit EventRecorder(LoginWrapper& wrapper) {
    wrapper.OnAnonymousLoginFinish +=
        [this](const HostString& uid) { Add("OnAnonymousLoginFinish(" + Show(uid) + ")"); };
    wrapper.OnRegisterFailed += [this](const HostString& desc, std::int32_t code) {
      Add("OnRegisterFailed(" + Show(desc) + ", " + std::to_string(code) + ")");
    };
    wrapper.OnRegisterSuccess +=
        [this](const HostString& uid) { Add("OnRegisterSuccess(" + Show(uid) + ")"); };
    wrapper.OnKickOff += [this](const HostString& uid, std::int32_t type, const HostString& tip) {
      Add("OnKickOff(" + Show(uid) + ", " + std::to_string(type) + ", " + Show(tip) + ")");
    };
    wrapper.OnLoginFailed += [this](const HostString& type, const HostString& desc,
                                    std::int32_t code) {
      Add("OnLoginFailed(" + Show(type) + ", " + Show(desc) + ", " + std::to_string(code) + ")");
    };
    wrapper.OnLoginSuccess +=
        [this](const HostString& type, std::int32_t action, const HostString& vqid,
               const HostString& passport, const HostString& uid) {
          Add("OnLoginSuccess(" + Show(type) + ", " + std::to_string(action) + ", " + Show(vqid) +
              ", " + Show(passport) + ", " + Show(uid) + ")");
        };
    wrapper.OnSendSmsFailed += [this](const HostString& desc, std::int32_t code) {
      Add("OnSendSmsFailed(" + Show(desc) + ", " + std::to_string(code) + ")");
    };
    wrapper.OnJumpUrl += [this](const HostString& type, const HostString& url) {
      Add("OnJumpUrl(" + Show(type) + ", " + Show(url) + ")");
    };
    wrapper.OnSDKLogMsg += [this](const HostString& msg) { Add("OnSDKLogMsg(" + Show(msg) + ")"); };
  }

  // Hands over the lines heard since the previous call, oldest first, and leaves the list empty. A
  // second call with no event in between gives an empty vector.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> guard(lock_);
    return std::exchange(heard_, {});
  }

 private:
  // The line arrives already formatted, so the lock is held just for the append.
  void Add(std::string line) {
    std::lock_guard<std::mutex> guard(lock_);
    heard_.push_back(std::move(line));
  }

  // Guards heard_, so an event may be raised on another thread than the one calling Take.
  std::mutex lock_;
  std::vector<std::string> heard_;
};

}  // namespace ZemLogin::testing

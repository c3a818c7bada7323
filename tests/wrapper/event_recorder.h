// Subscribes to every event of a wrapper (apart from the relay's) and records what the host heard, one
// readable line per raised event.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "zemlogin/login_wrapper.h"

namespace ZemLogin::testing {

// UTF-8 rendering of a host string; "<absent>" for an absent one.
inline std::string Show(const HostString& text) {
  // Absent and empty stay distinguishable in a recorded line: "OnRegisterSuccess(<absent>)"
  // against "OnRegisterSuccess()".
  if (!text) return "<absent>";
  std::string out;
  for (std::size_t i = 0; i < text->size(); ++i) {
    std::uint32_t c = (*text)[i];
    // A high surrogate is joined with the unit after it. The bound keeps the ++i below inside the
    // text when the surrogate is the last unit.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text->size()) {
      // For 0xD83D 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the second
      // unit, so the loop does not render it again.
      c = 0x10000 + ((c - 0xD800) << 10) + ((*text)[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00FC gives 0xC3 0xBC: 0xFC >> 6 is 3, and its low six bits are 0x3C.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // U+1F600 gives 0xF0 0x9F 0x98 0x80, six bits in each byte after the first.
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Works with the host's LoginWrapper and with the bridge's own WrapperCore,
// whose events have the same names and subscriber types.
class EventRecorder {
 public:
  // Each subscriber captures this and none is ever removed, so the recorder must still exist
  // whenever the wrapper raises an event. The mutex member keeps it from being copied or moved
  // away from that address.
  template <class Wrapper>
  explicit EventRecorder(Wrapper& wrapper) {
    wrapper.OnAnonymousLoginFinish += [this](const HostString& uid) {
      Add("OnAnonymousLoginFinish(" + Show(uid) + ")");
    };
    wrapper.OnRegisterFailed += [this](const HostString& desc, std::int32_t code) {
      Add("OnRegisterFailed(" + Show(desc) + ", " + std::to_string(code) + ")");
    };
    wrapper.OnRegisterSuccess += [this](const HostString& uid) {
      Add("OnRegisterSuccess(" + Show(uid) + ")");
    };
    wrapper.OnKickOff += [this](const HostString& uid, std::int32_t type, const HostString& tip) {
      Add("OnKickOff(" + Show(uid) + ", " + std::to_string(type) + ", " + Show(tip) + ")");
    };
    wrapper.OnLoginFailed += [this](const HostString& type, const HostString& desc,
                                    std::int32_t code) {
      Add("OnLoginFailed(" + Show(type) + ", " + Show(desc) + ", " + std::to_string(code) + ")");
    };
    wrapper.OnLoginSuccess += [this](const HostString& type, std::int32_t action,
                                     const HostString& vqid, const HostString& passport,
                                     const HostString& uid) {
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

  // Hands over the lines heard since the last call and leaves an empty list, in one step under the
  // lock, so a line added meanwhile is neither lost nor returned twice.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> guard(lock_);
    return std::exchange(heard_, {});
  }

 private:
  // The line is already built when the lock is taken. Events may be raised on several threads; the
  // list then shows the order in which they got the lock.
  void Add(std::string line) {
    std::lock_guard<std::mutex> guard(lock_);
    heard_.push_back(std::move(line));
  }

  // Guards heard_, which both Add and Take change.
  std::mutex lock_;
  std::vector<std::string> heard_;
};

}  // namespace ZemLogin::testing

// Subscribes to every event of a wrapper (apart from the relay's) and records what the host heard,
// one readable line per raised event.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "test_helpers/utf8.h"
#include "zemlogin/event_table.h"
#include "zemlogin/login_wrapper.h"

namespace ZemLogin::testing {

// UTF-8 rendering of a host string; "<absent>" for an absent one.
inline std::string Show(const HostString& text) {
  return text ? test_helpers::Utf8(*text) : "<absent>";
}

// One argument of an event as the delivery rows write it
// (tests/deliveries/deliveries.txt): a text in UTF-8, a number in decimal, a
// flag as 1 or 0.
inline std::string ShowArgument(const HostString& text) { return Show(text); }
inline std::string ShowArgument(std::int32_t number) { return std::to_string(number); }
inline std::string ShowArgument(std::uint64_t number) { return std::to_string(number); }
inline std::string ShowArgument(bool flag) { return flag ? "1" : "0"; }

// "Member(argument, argument, ...)".
template <class... Arguments>
std::string EventLine(const char* member, const Arguments&... arguments) {
  std::string line = std::string(member) + "(";
  const char* separator = "";
  ((line += separator, line += ShowArgument(arguments), separator = ", "), ...);
  return line + ")";
}

// The relay's events, which the suites that record check on their own.
template <class Subscriber>
constexpr bool kRelayEvent =
    std::is_same_v<Subscriber, EventWSSeted> || std::is_same_v<Subscriber, EventLoginSendToServer>;

class EventRecorder {
 public:
  // Every event of the table but the relay's, each raise recorded as one line.
  explicit EventRecorder(LoginWrapper& wrapper) {
#define ZEMLOGIN_RECORD_EVENT(Member, Name, cname, Subscriber, Arguments)                          \
  if (!kRelayEvent<Subscriber>) {                                                                  \
    wrapper.Member += [this](const auto&... arguments) { Add(EventLine(#Member, arguments...)); }; \
  }
    ZEMLOGIN_EVENT_TABLE(ZEMLOGIN_RECORD_EVENT)
#undef ZEMLOGIN_RECORD_EVENT
  }

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> guard(lock_);
    return std::exchange(heard_, {});
  }

 private:
  void Add(std::string line) {
    std::lock_guard<std::mutex> guard(lock_);
    heard_.push_back(std::move(line));
  }

  std::mutex lock_;
  std::vector<std::string> heard_;
};

}  // namespace ZemLogin::testing

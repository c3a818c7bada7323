// C++ conveniences over the SDK double's control interface for tests: recorded
// calls as values, a readable gtest printer and a reset guard.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "sdk_double/sdk_double.h"

// One call the double received: its slot and its arguments as recorded text.
struct SdkCall {
  int slot = -1;
  std::vector<std::string> args;

  bool operator==(const SdkCall& other) const { return slot == other.slot && args == other.args; }
  bool operator!=(const SdkCall& other) const { return !(*this == other); }
};

// Every call recorded since the last reset, in the order received.
inline std::vector<SdkCall> SdkCalls() {
  std::vector<SdkCall> calls;
  const int count = sdkdouble_call_count();
  for (int i = 0; i < count; ++i) {
    SdkCall call;
    call.slot = sdkdouble_call_slot(i);
    const int argCount = sdkdouble_call_arg_count(i);
    for (int a = 0; a < argCount; ++a) {
      std::size_t size = 0;
      const char* bytes = sdkdouble_call_arg(i, a, &size);
      call.args.emplace_back(bytes != nullptr ? bytes : "", size);
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

// The recorded calls of one slot, in order.
inline std::vector<SdkCall> SdkCallsAt(int slot) {
  std::vector<SdkCall> calls = SdkCalls();
  std::vector<SdkCall> atSlot;
  for (SdkCall& call : calls) {
    if (call.slot == slot) atSlot.push_back(std::move(call));
  }
  return atSlot;
}

// Shows `{13, "user", "\xC4..."}`: bytes outside printable ASCII as \xNN, so
// ANSI texts stay readable in failure messages.
inline void PrintTo(const SdkCall& call, std::ostream* os) {
  *os << '{' << call.slot;
  for (const std::string& arg : call.args) {
    *os << ", \"";
    for (const char c : arg) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '"' || byte == '\\') {
        *os << '\\' << c;
      } else if (byte >= 0x20 && byte < 0x7F) {
        *os << c;
      } else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        *os << hex;
      }
    }
    *os << '"';
  }
  *os << '}';
}

// Resets the double when a test starts and again when it ends, so scripted
// answers, hooks and sinks never leak between tests.
class SdkDoubleReset {
 public:
  SdkDoubleReset() { sdkdouble_reset(); }
  ~SdkDoubleReset() { sdkdouble_reset(); }
  SdkDoubleReset(const SdkDoubleReset&) = delete;
  SdkDoubleReset& operator=(const SdkDoubleReset&) = delete;
};

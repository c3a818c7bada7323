// Reading packet members and shaping answers: what the demo server's command
// handlers share.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include <json/value.h>

#include "common/wire_frame.h"

namespace zemdemo {
namespace packet {

// Bounds on what packets can make the server keep.
inline constexpr std::size_t kMaxAccounts = 10000;  // accounts with a password or a provider
inline constexpr std::size_t kMaxGuestAccounts =
    1000;  // anonymous accounts; the oldest idle one goes
inline constexpr std::size_t kMaxSmsCodes = 10000;
inline constexpr std::size_t kMaxOnceTokens = 10000;
inline constexpr std::size_t kCredentialsPerAccount = 8;
inline constexpr int kSmsAttempts = 5;
inline constexpr std::int64_t kSmsLifetimeSeconds = 300;

inline std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A member as text, or empty when it is missing or not a string.
inline std::string Field(const Json::Value& packet, const char* key) {
  const Json::Value& v = packet[key];
  return v.isString() ? v.asString() : std::string();
}

inline std::uint64_t UidField(const Json::Value& packet, const char* key) {
  const auto uid = zemtools::ParseDecimalU64(Field(packet, key));
  return uid ? *uid : 0;
}

// A command name as it may appear in a log line: short, printable ASCII.
inline std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text.substr(0, 32)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return out.empty() ? "(no cmd)" : out;
}

inline bool IsMobile(const std::string& text) {
  return text.size() >= 5 && text.size() <= 20 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline bool IsDigest(const std::string& text) {
  return text.size() == 40 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

inline std::string Mask(const std::string& mobile) {
  if (mobile.size() < 7) return mobile.empty() ? "" : "****";
  return mobile.substr(0, 3) + "****" + mobile.substr(mobile.size() - 4);
}

inline std::string MaskEmail(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0) return "";
  return email.substr(0, 1) + "***" + email.substr(at);
}

inline Json::Value Answer(const std::string& errcode, const std::string& description) {
  Json::Value reply(Json::objectValue);
  reply["errcode"] = errcode;
  reply["description"] = description;
  return reply;
}

}  // namespace packet
}  // namespace zemdemo

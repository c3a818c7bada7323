// The notification envelope: command code, version, the text and its parsed root.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <json/value.h>

namespace zemauth {

// The leading part of every notification record. Records add their own fields,
// carry no virtual functions and are told apart by `op_cmd` alone.
class AuthBaseEvent {
public:
  int32_t op_cmd = -1;    // command code; -1 when the text names none
  int32_t json_ver = 1;   // envelope version; 1 when the text names none
  std::string jsonText;   // the text as handed to unmarshall
  Json::Value parentJson; // its parsed root; null when the text is not JSON

  AuthBaseEvent() = default;
  // Copies are deep: the parsed root is duplicated, not shared.
  AuthBaseEvent(const AuthBaseEvent&) = default;
  AuthBaseEvent& operator=(const AuthBaseEvent&) = default;
  AuthBaseEvent(AuthBaseEvent&&) noexcept = default;
  AuthBaseEvent& operator=(AuthBaseEvent&&) noexcept = default;
  // Not virtual on purpose: records are destroyed as their kind (AuthEventDeleter).
  ~AuthBaseEvent() = default;

  // Stores `text`, parses it up to its first NUL (JsonCpp's lenient reader:
  // comments allowed, any root kind, trailing text ignored) and reads "op_cmd"
  // and "json_ver" as numbers from text. Text that does not parse, or nests
  // deeper than the parser allows, leaves op_cmd -1 and json_ver 1. Either member
  // holding a number, an array or an object also leaves op_cmd -1 and json_ver at
  // the value it had. Never throws a parser or conversion error.
  void unmarshall(const std::string& text);

  int32_t opCmd() const noexcept { return op_cmd; }
  // A copy of the parsed root.
  Json::Value getParentJsonObject() const { return parentJson; }

protected:
  // For records: takes the envelope over and stamps it with the record's code.
  AuthBaseEvent(const AuthBaseEvent& envelope, int32_t code) : AuthBaseEvent(envelope) { op_cmd = code; }
  AuthBaseEvent(AuthBaseEvent&& envelope, int32_t code) noexcept : AuthBaseEvent(std::move(envelope)) {
    op_cmd = code;
  }
};

}  // namespace zemauth

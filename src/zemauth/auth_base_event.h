// The notification envelope: command code, version, the text and its parsed root.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <json/value.h>

namespace zemauth {

class AuthBaseEvent;

// A command code that reads like an std::int32_t and is set only by the envelope:
// when it reads its text, or by a record's constructor stamping the record's code.
class CommandCode {
 public:
  constexpr operator std::int32_t() const noexcept { return m_value; }
  CommandCode(const CommandCode&) = default;  // a copy is a value of its own

 private:
  friend class AuthBaseEvent;
  constexpr explicit CommandCode(std::int32_t value) noexcept : m_value(value) {}
  CommandCode& operator=(const CommandCode&) = default;

  std::int32_t m_value;
};

// The leading part of every notification record. Records add their own fields,
// carry no virtual functions and are told apart by the kind they were made as,
// which nothing changes after construction.
class AuthBaseEvent {
 public:
  CommandCode op_cmd{-1};     // command code; -1 when the text names none; a record's own code
  std::int32_t json_ver = 1;  // envelope version; 1 when the text names none
  std::string jsonText;       // the text handed to unmarshall
  Json::Value parentJson;     // its parsed root; null when the text is not JSON

  // The kind() of an envelope that is no record.
  static constexpr std::int32_t kNotARecord = 0;

  // An envelope that has read nothing: op_cmd -1, json_ver 1, no text, a null root.
  AuthBaseEvent() = default;

  // Stores `text`, parses it up to its first NUL (JsonCpp's lenient reader:
  // comments allowed, any root kind, trailing text ignored) and reads "op_cmd"
  // and "json_ver" as numbers from text. Text that does not parse, or nests
  // deeper than the parser allows, leaves op_cmd -1 and json_ver 1. Either member
  // holding a number, an array or an object also leaves op_cmd -1 and json_ver 1.
  // Each reading starts from the values above, so reading again replaces what
  // an earlier reading gave. A record's op_cmd stays the record's own code.
  // Never throws a parser or conversion error.
  void unmarshall(const std::string& text);
  // The same, keeping `text` itself instead of a copy.
  void unmarshall(std::string&& text);
  // The same for a NUL-terminated text that is read where it is and not kept:
  // jsonText is left empty. For a caller that reads only the parsed fields.
  void unmarshallWithoutText(const char* text);

  // Copies are deep: the parsed root is duplicated, not shared. A copy made as
  // AuthBaseEvent is an envelope, whatever it was copied from.
  AuthBaseEvent(const AuthBaseEvent& other)
      : op_cmd(other.op_cmd),
        json_ver(other.json_ver),
        jsonText(other.jsonText),
        parentJson(other.parentJson) {}
  AuthBaseEvent(AuthBaseEvent&& other) noexcept
      : op_cmd(other.op_cmd),
        json_ver(other.json_ver),
        jsonText(std::move(other.jsonText)),
        parentJson(std::move(other.parentJson)) {}
  // Not virtual on purpose: records are destroyed as their kind (AuthEventDeleter).
  ~AuthBaseEvent() = default;

  std::int32_t opCmd() const noexcept { return op_cmd; }
  // The command code of the record kind this object was constructed as, or
  // kNotARecord. The deleter and as<K> go by it; it never changes.
  std::int32_t kind() const noexcept { return m_kind; }
  // A copy of the parsed root.
  Json::Value getParentJsonObject() const { return parentJson; }

 protected:
  // For records: takes the envelope over and stamps it with the record's code.
  AuthBaseEvent(const AuthBaseEvent& envelope, std::int32_t code) : AuthBaseEvent(envelope) {
    stamp(code);
  }
  AuthBaseEvent(AuthBaseEvent&& envelope, std::int32_t code) noexcept
      : AuthBaseEvent(std::move(envelope)) {
    stamp(code);
  }
  // Assigned only as a record of one kind to another of the same kind, so that
  // neither a code nor a kind can be copied over a record's own.
  AuthBaseEvent& operator=(const AuthBaseEvent& other);
  AuthBaseEvent& operator=(AuthBaseEvent&& other) noexcept;

 private:
  // Parses `text` (NUL-terminated) into parentJson and reads the command and
  // version from it.
  void readJsonText(const char* text);

  void stamp(std::int32_t code) noexcept {
    op_cmd.m_value = code;
    m_kind = code;
  }

  std::int32_t m_kind = kNotARecord;
};

}  // namespace zemauth

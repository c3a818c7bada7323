// The error raised when a notification member holds a value its reading rule rejects.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zemauth {

// Thrown by the member readers and passed on by AuthEventConverter::toAuthEvent.
// The message names the command code and the member, never the member's value:
// payloads carry passwords, tokens and credentials.
class ConversionError : public std::runtime_error {
 public:
  // Command code not yet known (the readers run before the converter fills it in).
  static constexpr int kUnknownCommand = -1;

  ConversionError(int command, std::string member);

  // The notification's command code, or kUnknownCommand.
  int command() const noexcept { return m_command; }
  // The rejected member, as a path from the payload: "errcode", "next_verify.box_high".
  const std::string& member() const noexcept { return m_member; }

  // The same error for a member found inside `parent` ("3rd" + "3rd_uid" -> "3rd.3rd_uid").
  ConversionError inside(std::string_view parent) const;
  // The same error with the command code filled in.
  ConversionError forCommand(int command) const;

 private:
  int m_command;
  std::string m_member;
};

}  // namespace zemauth

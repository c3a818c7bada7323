// Message building for ConversionError.
#include "zemauth/conversion_error.h"

#include <utility>

namespace zemauth {
namespace {

std::string describe(int command, const std::string& member) {
  std::string message = "notification member \"" + member + "\" holds a value of the wrong kind";
  if (command != ConversionError::kUnknownCommand) {
    message += " (command " + std::to_string(command) + ")";
  }
  return message;
}

}  // namespace

// The base is initialised before the members, so describe reads member while it still holds its
// text; only then is it moved.
ConversionError::ConversionError(int command, std::string member)
    : std::runtime_error(describe(command, member)),
      m_command(command),
      m_member(std::move(member)) {}

// Builds a new error because the message is fixed at construction. Calls go from the inner member
// outwards, each adding its parent in front.
ConversionError ConversionError::inside(std::string_view parent) const {
  std::string path(parent);
  path += '.';
  path += m_member;
  return ConversionError(m_command, std::move(path));
}

ConversionError ConversionError::forCommand(int command) const {
  return ConversionError(command, m_member);
}

}  // namespace zemauth

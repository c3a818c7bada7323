// Parsing a notification text and reading its command code and version.
#include "zemauth/auth_base_event.h"

#include "zemauth/conversion_error.h"
#include "zemauth/member_reading.h"
#include "zemauth/notification_parser.h"

namespace zemauth {

AuthBaseEvent::AuthBaseEvent(const std::string& text) : jsonText(text) {
  if (!parseNotification(text, parentJson)) return;

  const Json::Value& root = parentJson;
  try {
    std::int32_t command = op_cmd;
    if (reading::hasMember(root, "op_cmd")) command = reading::numberFromTextOf(root, "op_cmd");
    std::int32_t version = json_ver;
    if (reading::hasMember(root, "json_ver")) version = reading::numberFromTextOf(root, "json_ver");
    op_cmd.m_value = command;
    json_ver = version;
  } catch (const ConversionError&) {
    // An unreadable version discards a good command as well.
    op_cmd.m_value = -1;
  }
}

AuthBaseEvent& AuthBaseEvent::operator=(const AuthBaseEvent& other) {
  if (this != &other) {
    json_ver = other.json_ver;
    jsonText = other.jsonText;
    parentJson = other.parentJson;
  }
  return *this;
}

AuthBaseEvent& AuthBaseEvent::operator=(AuthBaseEvent&& other) noexcept {
  json_ver = other.json_ver;
  jsonText = std::move(other.jsonText);
  parentJson = std::move(other.parentJson);
  return *this;
}

}  // namespace zemauth

// Parsing a notification text and reading its command code and version.
#include "zemauth/auth_base_event.h"

#include "zemauth/conversion_error.h"
#include "zemauth/member_reading.h"
#include "zemauth/notification_parser.h"

namespace zemauth {

void AuthBaseEvent::unmarshall(const std::string& text) {
  jsonText = text;
  if (!parseNotification(text, parentJson)) return;

  const Json::Value& root = parentJson;
  try {
    int32_t command = op_cmd;
    if (reading::hasMember(root, "op_cmd")) command = reading::numberFromTextOf(root, "op_cmd");
    int32_t version = json_ver;
    if (reading::hasMember(root, "json_ver")) version = reading::numberFromTextOf(root, "json_ver");
    op_cmd = command;
    json_ver = version;
  } catch (const ConversionError&) {
    // An unreadable version discards a good command as well.
    op_cmd = -1;
  }
}

}  // namespace zemauth

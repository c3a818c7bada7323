// Parsing a notification text and reading its command code and version.
#include "zemauth/auth_base_event.h"

#include "zemauth/conversion_error.h"
#include "zemauth/member_keys.h"
#include "zemauth/member_reading.h"
#include "zemauth/notification_parser.h"

namespace zemauth {

void AuthBaseEvent::unmarshall(const std::string& text) {
  jsonText = text;
  readJsonText(jsonText.c_str());
}

void AuthBaseEvent::unmarshall(std::string&& text) {
  jsonText = std::move(text);
  readJsonText(jsonText.c_str());
}

void AuthBaseEvent::unmarshallWithoutText(const char* text) {
  jsonText.clear();
  readJsonText(text);
}

void AuthBaseEvent::readJsonText(const char* text) {
  std::int32_t command = -1;
  std::int32_t version = 1;
  if (parseNotification(text, parentJson)) {
    // Both members found in one walk over the root, each read where it stands.
    static constexpr const char* kKeys[] = {"op_cmd", "json_ver"};
    static constexpr auto kOrder = reading::keyOrder<2>(kKeys);
    const Json::Value* found[2];
    reading::locateMembers(parentJson, kKeys, kOrder.data(), 2, found);
    try {
      if (found[0] != nullptr) command = reading::numberFromTextOfMember(found[0], kKeys[0]);
      if (found[1] != nullptr) version = reading::numberFromTextOfMember(found[1], kKeys[1]);
    } catch (const ConversionError&) {
      // An unreadable version discards a good command as well.
      command = -1;
    }
  }
  json_ver = version;
  // The code is what tells a record's kind; reading text into one cannot change it.
  if (m_kind == kNotARecord) op_cmd.m_value = command;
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

// The one place that runs JsonCpp's reader over a notification.
#include "zemauth/notification_parser.h"

#include <cstring>

#include <json/reader.h>

namespace zemauth {

bool parseNotification(const std::string& text, Json::Value& root) {
  return parseNotification(text.c_str(), root);
}

bool parseNotification(const char* text, Json::Value& root) {
  const char* begin = text;
  const char* end = begin + std::strlen(begin);  // stop at the first NUL

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#elif defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4996)
#endif
  // The old Reader is the lenient one the SDK's texts are written for; its
  // default features allow comments and any root, and ignore trailing text.
  Json::Reader reader;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#elif defined(_MSC_VER)
#pragma warning(pop)
#endif

  bool parsed = false;
  try {
    // Comments are accepted but not kept: nothing reads them.
    parsed = reader.parse(begin, end, root, /*collectComments=*/false);
  } catch (const Json::Exception&) {
    // Too deep a nesting; reported as text that does not parse.
    parsed = false;
  }
  if (!parsed) root = Json::Value();
  return parsed;
}

}  // namespace zemauth

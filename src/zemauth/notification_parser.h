// Parsing a notification text into a JSON root, exactly as the SDK's texts expect.
#pragma once

#include <string>

#include <json/value.h>

namespace zemauth {

// Parses `text` up to its first NUL with JsonCpp's lenient reader: comments of
// both forms allowed, a root of any kind accepted, anything after the first
// complete value ignored. Returns false, with `root` null, when the text does not
// parse or nests deeper than the parser allows; parser exceptions never escape.
bool parseNotification(const std::string& text, Json::Value& root);
// The same for a NUL-terminated text, read where it is.
bool parseNotification(const char* text, Json::Value& root);

}  // namespace zemauth

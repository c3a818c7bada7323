// Ordered one-line JSON output and strict JSON input for the tools.
#include "common/json_line.h"

#include <memory>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

namespace zemtools {

std::string JsonQuote(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

void JsonLine::Key(std::string_view key) {
  if (text_.size() > 1) text_ += ',';
  text_ += JsonQuote(key);
  text_ += ':';
}

JsonLine& JsonLine::Add(std::string_view key, std::string_view value) {
  Key(key);
  text_ += JsonQuote(value);
  value_[std::string(key)] = std::string(value);
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, const std::optional<std::string>& value) {
  return value ? Add(key, std::string_view(*value)) : AddNull(key);
}

JsonLine& JsonLine::Add(std::string_view key, std::int64_t value) {
  Key(key);
  text_ += std::to_string(value);
  value_[std::string(key)] = Json::Int64(value);
  return *this;
}

JsonLine& JsonLine::AddUnsigned(std::string_view key, std::uint64_t value) {
  Key(key);
  text_ += std::to_string(value);
  value_[std::string(key)] = Json::UInt64(value);
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, bool value) {
  Key(key);
  text_ += value ? "true" : "false";
  value_[std::string(key)] = value;
  return *this;
}

JsonLine& JsonLine::AddNull(std::string_view key) {
  Key(key);
  text_ += "null";
  value_[std::string(key)] = Json::Value::null;
  return *this;
}

JsonLine& JsonLine::AddValue(std::string_view key, const Json::Value& value) {
  Key(key);
  text_ += CompactJson(value);
  value_[std::string(key)] = value;
  return *this;
}

std::string CompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

bool ParseStrictJson(std::string_view text, Json::Value& out, std::string* error) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["stackLimit"] = 64;  // nesting deeper than any message needs is refused
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  Json::Value parsed;
  bool ok;
  try {
    ok = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
  } catch (const Json::Exception& e) {
    // JsonCpp throws, rather than failing, when nesting passes the stack limit.
    ok = false;
    errors = std::string("* ") + e.what();
  }
  if (!ok) {
    if (error) {
      // JsonCpp's messages span lines; the first line says enough.
      const auto cut = errors.find('\n', errors.find('\n') + 1);
      *error = errors.substr(0, cut == std::string::npos ? errors.size() : cut);
      for (char& c : *error)
        if (c == '\n') c = ' ';
    }
    return false;
  }
  out = std::move(parsed);
  return true;
}

}  // namespace zemtools

// One-line JSON objects that keep their keys in the order they were added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <json/value.h>

namespace zemtools {

// `text` as a JSON string literal (quotes included). Control characters are
// escaped; other bytes, UTF-8 included, pass unchanged (the wire's form).
std::string JsonQuote(std::string_view text);

// `text` with every byte that is not part of well-formed UTF-8 written as the
// four characters \xHH, so what is printed is always valid UTF-8 and JSON.
std::string SafeUtf8(std::string_view text);

// At most `keep` bytes of `text` (never cutting a character), and when it is
// longer, "... (N bytes)" after them: long input in a message a person reads.
std::string Excerpt(std::string_view text, std::size_t keep = 40);

// Builds `{"k":v,...}` text and the same object as a Json::Value, so what is
// printed and what is matched later are the same data. Texts are printed
// through SafeUtf8.
class JsonLine {
 public:
  JsonLine& Add(std::string_view key, std::string_view value);
  JsonLine& Add(std::string_view key, const char* value) {
    return Add(key, std::string_view(value));
  }
  JsonLine& Add(std::string_view key, const std::string& value) {
    return Add(key, std::string_view(value));
  }
  JsonLine& Add(std::string_view key, const std::optional<std::string>& value);  // null if absent
  JsonLine& Add(std::string_view key, std::int64_t value);
  JsonLine& Add(std::string_view key, std::int32_t value) { return Add(key, std::int64_t{value}); }
  JsonLine& AddUnsigned(std::string_view key, std::uint64_t value);
  JsonLine& Add(std::string_view key, bool value);
  JsonLine& AddNull(std::string_view key);
  // Any value, written compactly (object members in JsonCpp's order).
  JsonLine& AddValue(std::string_view key, const Json::Value& value);

  std::string Text() const { return text_ + "}"; }
  const Json::Value& Value() const { return value_; }

 private:
  void Key(std::string_view key);

  std::string text_ = "{";
  Json::Value value_{Json::objectValue};
};

// Compact one-line JSON of any value.
std::string CompactJson(const Json::Value& value);

// Parses `text` as exactly one JSON value in strict mode (no comments, nothing
// after the value, no duplicate keys). Returns false and a reason on failure.
bool ParseStrictJson(std::string_view text, Json::Value& out, std::string* error = nullptr);

}  // namespace zemtools

// Ordered one-line JSON output and strict JSON input for the tools.
#include "common/json_line.h"

#include <memory>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

namespace zemtools {

// Builds and reads the JSON the tools exchange and print. JsonLine appends each member to its text
// and stores the same data in a Json::Value, so the two must be changed together. Texts first go
// through SafeUtf8, or SafeValue for whole trees, and then through this function, which adds the
// quotes and escapes. It does not check UTF-8 itself, so callers who need valid output must clean
// the text first. CompactJson and ParseStrictJson wrap JsonCpp for writing and reading.
std::string JsonQuote(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char ch : text) {
    // Where char is signed, a byte of 0x80 or more would be negative and wrongly pass the test for
    // control characters below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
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

namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t SequenceLength(std::string_view text) {
  // Index 0 is read unchecked, so text must not be empty; the loop in SafeUtf8 ensures that.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) return 1;
  std::size_t n;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  // The ranges leave out 0xC0 and 0xC1, and 0xE0 and 0xF0 raise the lower bound, because such
  // sequences would encode a character in more bytes than it needs.
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2;
  else if (lead == 0xE0)
    n = 3, low = 0xA0;
  else if (lead == 0xED)
    n = 3, high = 0x9F;  // no encoded surrogates
  else if (lead >= 0xE1 && lead <= 0xEF)
    n = 3;
  else if (lead == 0xF0)
    n = 4, low = 0x90;
  else if (lead == 0xF4)
    n = 4, high = 0x8F;  // nothing above U+10FFFF
  else if (lead >= 0xF1 && lead <= 0xF3)
    n = 4;
  else
    return 0;
  // The size test comes first so that a sequence cut off at the end is refused before its second
  // byte is read.
  if (text.size() < n || b(1) < low || b(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if ((b(i) & 0xC0) != 0x80) return 0;
  return n;
}

// Walks the tree recursively and rebuilds arrays and objects, cleaning keys as well as texts.
// Numbers, booleans and null are returned as they are.
Json::Value SafeValue(const Json::Value& value) {
  if (value.isString()) return SafeUtf8(value.asString());
  if (value.isArray()) {
    Json::Value out(Json::arrayValue);
    for (const Json::Value& element : value) out.append(SafeValue(element));
    return out;
  }
  if (value.isObject()) {
    Json::Value out(Json::objectValue);
    for (const std::string& key : value.getMemberNames())
      out[SafeUtf8(key)] = SafeValue(value[key]);
    return out;
  }
  return value;
}

}  // namespace

std::string SafeUtf8(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t n = SequenceLength(text);
    if (n == 0) {
      const auto c = static_cast<unsigned char>(text[0]);
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      // Only one byte is dropped, so reading resumes at the very next one: the bytes E2 82 41 give
      // \xe2\x82A, and the valid A is kept.
      text.remove_prefix(1);
      continue;
    }
    out.append(text.substr(0, n));
    text.remove_prefix(n);
  }
  return out;
}

std::string Excerpt(std::string_view text, std::size_t keep) {
  if (text.size() <= keep) return std::string(text);
  // text[cut] is in range because the text is longer than keep. With keep 2 and the bytes 61 C3
  // A9, cut moves from 2 back to 1 and the result is "a... (3 bytes)".
  std::size_t cut = keep;
  // Back up to the start of a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void JsonLine::Key(std::string_view key) {
  // text_ starts as "{", so a length above 1 means a member is already there and a comma is due.
  if (text_.size() > 1) text_ += ',';
  text_ += JsonQuote(key);
  text_ += ':';
}

JsonLine& JsonLine::Add(std::string_view key, std::string_view value) {
  Key(key);
  const std::string safe = SafeUtf8(value);
  // Quoting doubles the backslash of an \xHH mark, while value_ keeps a single one; parsing the
  // printed line gives back the stored text.
  text_ += JsonQuote(safe);
  value_[std::string(key)] = safe;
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
  const Json::Value safe = SafeValue(value);
  text_ += CompactJson(safe);
  value_[std::string(key)] = safe;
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
  // Must follow strictMode, which sets a stack limit of its own.
  builder["stackLimit"] = 64;  // nesting deeper than any message needs is refused
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // Parsing into a local leaves out untouched on failure.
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
      // Up to two lines were kept, so the break between them becomes a blank. A text without any
      // break is kept whole.
      for (char& c : *error)
        if (c == '\n') c = ' ';
    }
    return false;
  }
  out = std::move(parsed);
  return true;
}

}  // namespace zemtools

// A second reading of a notification, for the fuzz targets' oracles: what the
// converter must make of a text, worked out from JsonCpp's tree with a small
// reader of its own. It takes from the bridge only the records' field tables
// (forEachField, as data: field, payload member, rule type) and the command
// table; every value comes from the functions below, never from
// zemauth::reading or a rule's read().
//
// The rules restated (see src/zemauth/member_reading.h and record.h):
//   member    an object's member whose key has the same bytes; nothing has
//             members but an object
//   Text      missing or null "", a string its bytes, true/false "true"/"false";
//             any other value is rejected
//   NumberFromText  atoi over Text without its overflow: white space, a sign,
//             digits, clamped to int32
//   Integer   missing or null 0, booleans 1/0, a number in int32 range (a real
//             truncated toward zero); anything else is rejected
//   lists     an array's elements, or an object's member values by the byte
//             order of their keys; anything else is empty; an element that is
//             no object has no members; SMS results leave "data_type" unread
//   objects   a missing member leaves the object as constructed
//   envelope  op_cmd and json_ver as NumberFromText; a rejected one gives no
//             command; the payload is the command's member when it is an
//             object or null, otherwise missing (MissingPayload)
// The first rejected member, in table order and list order, names the error as
// a path from the payload ("next_verify.box_high").
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "zemauth/auth_event_converter.h"

namespace oracle {

// "JSON格式错误" in UTF-8: the description a record takes for a missing payload.
inline const std::string kMissingPayloadDescription =
    "JSON\xE6\xA0\xBC\xE5\xBC\x8F\xE9\x94\x99\xE8\xAF\xAF";
// "错误json" in GBK: the query result's message for a missing payload.
inline const std::string kMissingPayloadGbkMessage = "\xB4\xED\xCE\xF3json";
constexpr std::int32_t kMissingPayloadCode = 12;

// The text up to its first NUL.
inline std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// JsonCpp's lenient reader over the text up to its first NUL; false when it does
// not parse (too deep a nesting included), with a null root.
inline bool Parse(const std::string& text, Json::Value& root) {
  const std::string upToNul = UpToNul(text);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  Json::Reader reader;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  bool parsed = false;
  try {
    parsed = reader.parse(upToNul.data(), upToNul.data() + upToNul.size(), root, false);
  } catch (const Json::Exception&) {
    parsed = false;
  }
  if (!parsed) root = Json::Value();
  return parsed;
}

// The first rejected member, if any.
struct Reading {
  bool rejected = false;
  std::string member;
  void Reject(const std::string& path) {
    if (rejected) return;
    rejected = true;
    member = path;
  }
};

// Member `key` of `object` by walking its members; nullptr when `object` is no object.
inline const Json::Value* Member(const Json::Value& object, const std::string& key) {
  if (object.type() != Json::objectValue) return nullptr;
  for (Json::Value::const_iterator it = object.begin(); it != object.end(); ++it) {
    if (it.name() == key) return &*it;
  }
  return nullptr;
}

inline std::string ReadText(const Json::Value& object, const std::string& key, Reading& reading,
                            const std::string& path) {
  const Json::Value* value = Member(object, key);
  if (value == nullptr || value->isNull()) return "";
  if (value->isString()) return value->asString();  // every byte, NULs included
  if (value->isBool()) return value->asBool() ? "true" : "false";
  reading.Reject(path);
  return "";
}

// atoi without undefined overflow, written as plainly as possible.
inline std::int32_t Atoi(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] != '\0' && std::strchr(" \t\n\v\f\r", text[i]) != nullptr) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  while (i < text.size() && text[i] == '0') ++i;  // leading zeros say nothing
  std::string digits;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++];
  if (digits.size() > 10) return negative ? INT32_MIN : INT32_MAX;
  std::int64_t value = digits.empty() ? 0 : std::stoll(digits);
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

inline std::int32_t ReadInteger(const Json::Value& object, const std::string& key, Reading& reading,
                                const std::string& path) {
  const Json::Value* value = Member(object, key);
  if (value == nullptr || value->isNull()) return 0;
  switch (value->type()) {
    case Json::booleanValue:
      return value->asBool() ? 1 : 0;
    case Json::intValue:
      if (value->asInt64() >= INT32_MIN && value->asInt64() <= INT32_MAX)
        return static_cast<std::int32_t>(value->asInt64());
      break;
    case Json::uintValue:
      if (value->asUInt64() <= static_cast<std::uint64_t>(INT32_MAX))
        return static_cast<std::int32_t>(value->asUInt64());
      break;
    case Json::realValue: {
      const double real = value->asDouble();
      if (real >= -2147483648.0 && real <= 2147483647.0) return static_cast<std::int32_t>(real);
      break;
    }
    default:
      break;
  }
  reading.Reject(path);
  return 0;
}

template <class Rule>
struct Expect;

// T's fields read from `object` by its table; the field of payload member
// `skipped` (when not null) left as constructed.
template <class T>
T ReadFields(const Json::Value& object, Reading& reading, const std::string& prefix,
             const char* skipped) {
  T result{};
  T::forEachField([&](const char*, const char* key, auto member, auto rule) {
    if (skipped != nullptr && std::strcmp(key, skipped) == 0) return;
    using Rule = typename decltype(rule)::type;
    result.*member = Expect<Rule>::Read(object, key, reading, prefix + key);
  });
  return result;
}

template <>
struct Expect<zemauth::rules::Text> {
  static std::string Read(const Json::Value& o, const char* key, Reading& r,
                          const std::string& path) {
    return ReadText(o, key, r, path);
  }
};
template <>
struct Expect<zemauth::rules::NumberFromText> {
  static std::int32_t Read(const Json::Value& o, const char* key, Reading& r,
                           const std::string& path) {
    return Atoi(ReadText(o, key, r, path));
  }
};
template <>
struct Expect<zemauth::rules::Integer> {
  static std::int32_t Read(const Json::Value& o, const char* key, Reading& r,
                           const std::string& path) {
    return ReadInteger(o, key, r, path);
  }
};
template <class T, class Members>
struct Expect<zemauth::rules::ListOf<T, Members>> {
  static std::vector<T> Read(const Json::Value& o, const char* key, Reading& r,
                             const std::string& path) {
    // SMS results leave each strategy's data type unread.
    const char* skipped =
        std::is_same_v<Members, zemauth::rules::AllButDataType> ? "data_type" : nullptr;
    std::vector<T> result;
    const Json::Value* list = Member(o, key);
    if (list == nullptr) return result;
    const std::string prefix = path + ".";
    if (list->type() == Json::arrayValue) {
      for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
        result.push_back(ReadFields<T>((*list)[i], r, prefix, skipped));
      }
    } else if (list->type() == Json::objectValue) {
      std::vector<std::string> names = list->getMemberNames();
      std::sort(names.begin(), names.end());  // char_traits<char> orders by unsigned bytes
      for (const std::string& name : names)
        result.push_back(ReadFields<T>(*Member(*list, name), r, prefix, skipped));
    }
    return result;
  }
};
template <class T>
struct Expect<zemauth::rules::ObjectOf<T>> {
  static T Read(const Json::Value& o, const char* key, Reading& r, const std::string& path) {
    const Json::Value* object = Member(o, key);
    if (object == nullptr) return T{};
    return ReadFields<T>(*object, r, path + ".", nullptr);
  }
};

// What the converter must make of one text.
struct Envelope {
  bool parsed = false;
  Json::Value root;
  std::int32_t command = -1;
  std::int32_t version = 1;
};

inline Envelope ReadEnvelope(const std::string& text) {
  Envelope envelope;
  envelope.parsed = Parse(text, envelope.root);
  if (!envelope.parsed) return envelope;
  Reading reading;
  std::int32_t command = -1, version = 1;
  if (Member(envelope.root, "op_cmd") != nullptr)
    command = Atoi(ReadText(envelope.root, "op_cmd", reading, "op_cmd"));
  if (Member(envelope.root, "json_ver") != nullptr) {
    version = Atoi(ReadText(envelope.root, "json_ver", reading, "json_ver"));
  }
  if (reading.rejected) return envelope;  // op_cmd -1, json_ver 1
  envelope.command = command;
  envelope.version = version;
  return envelope;
}

// The fields record kind Kind must hold, read from the envelope's root; the
// record object serves only as a holder of its fields.
template <class Kind>
Kind ExpectRecord(const Envelope& envelope, Reading& reading) {
  Kind expected{zemauth::AuthBaseEvent()};
  const Json::Value* payload = Member(envelope.root, Kind::kPayloadKey);
  if (payload != nullptr && (payload->isObject() || payload->isNull())) {
    Kind::forEachField([&](const char*, const char* key, auto member, auto rule) {
      using Rule = typename decltype(rule)::type;
      expected.*member = Expect<Rule>::Read(*payload, key, reading, key);
    });
    return expected;
  }
  constexpr zemauth::MissingPayload missing = Kind::kMissingPayload;
  if constexpr (missing == zemauth::MissingPayload::Failed ||
                missing == zemauth::MissingPayload::Error) {
    expected.errcode = kMissingPayloadCode;
    expected.description = kMissingPayloadDescription;
    if constexpr (missing == zemauth::MissingPayload::Failed)
      expected.uiaction = zemauth::login_action::kFailed;
  } else if constexpr (missing == zemauth::MissingPayload::ErrorWithGbkMessage) {
    expected.errcode = kMissingPayloadCode;
    expected.errmsg = kMissingPayloadGbkMessage;
  }
  return expected;
}

// Field by field, recursively; `where` names the first difference.
inline bool Same(const std::string& a, const std::string& b, std::string&) { return a == b; }
inline bool Same(std::int32_t a, std::int32_t b, std::string&) { return a == b; }
inline bool Same(std::int64_t a, std::int64_t b, std::string&) { return a == b; }
template <class T>
bool SameFields(const T& a, const T& b, std::string& where);
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b, std::string& where) {
  if (a.size() != b.size()) {
    where =
        "(list size " + std::to_string(a.size()) + " instead of " + std::to_string(b.size()) + ")";
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameFields(a[i], b[i], where)) {
      where = "[" + std::to_string(i) + "]." + where;
      return false;
    }
  }
  return true;
}
template <class T>  // a record or a nested object
bool Same(const T& a, const T& b, std::string& where) {
  if (SameFields(a, b, where)) return true;
  where = "." + where;
  return false;
}
template <class T>
bool SameFields(const T& a, const T& b, std::string& where) {
  bool same = true;
  T::forEachField([&](const char* name, const char*, auto member, auto) {
    if (!same) return;
    std::string inner;
    if (!Same(a.*member, b.*member, inner)) {
      same = false;
      where = name + inner;
    }
  });
  return same;
}

}  // namespace oracle

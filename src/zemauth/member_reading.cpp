// The member reading rules, written once for every record and the envelope.
#include "zemauth/member_reading.h"

#include <limits>

namespace zemauth::reading {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The bytes the "C" locale's isspace accepts; atoi skips exactly these.
bool isAtoiSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

ConversionError rejected(std::string_view key) {
  return ConversionError(ConversionError::kUnknownCommand, std::string(key));
}

}  // namespace

const Json::Value* findMember(const Json::Value& object, std::string_view key) noexcept {
  // JsonCpp asserts (throws) when asked for a member of anything but an object or null.
  if (!object.isObject()) return nullptr;
  return object.find(key.data(), key.data() + key.size());
}

bool hasMember(const Json::Value& object, std::string_view key) noexcept {
  return findMember(object, key) != nullptr;
}

const Json::Value* payloadMember(const Json::Value& root, std::string_view key) noexcept {
  const Json::Value* payload = findMember(root, key);
  if (payload == nullptr || !(payload->isObject() || payload->isNull())) return nullptr;
  return payload;
}

std::string textOf(const Json::Value& object, std::string_view key) {
  return textOfMember(findMember(object, key), key);
}

std::string textOfMember(const Json::Value* member, std::string_view key) {
  std::string text;
  assignTextOfMember(text, member, key);
  return text;
}

void assignTextOfMember(std::string& text, const Json::Value* member, std::string_view key) {
  const char* begin = nullptr;
  const char* end = nullptr;
  // A string first, asked for once (getString tells the kind as well). Made
  // and moved in: cheaper than the general replace that assign() costs.
  if (member != nullptr && member->getString(&begin, &end)) {
    text = std::string(begin, end);
    return;
  }
  if (member == nullptr) {
    text.clear();
    return;
  }
  switch (member->type()) {
    case Json::nullValue:
    case Json::stringValue:  // one without a buffer: the empty text
      text.clear();
      return;
    case Json::booleanValue:
      text = member->asBool() ? "true" : "false";
      return;
    default:
      // JsonCpp's asString() would print a number; the rules reject it.
      throw rejected(key);
  }
}

std::int32_t numberFromText(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && isAtoiSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate the magnitude and stop growing once it is past every int32 limit.
  constexpr std::int64_t kCap = std::int64_t{kMax} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (magnitude < kCap) magnitude = magnitude * 10 + (text[i] - '0');
  }
  if (negative) return magnitude >= kCap ? kMin : static_cast<std::int32_t>(-magnitude);
  return magnitude > kMax ? kMax : static_cast<std::int32_t>(magnitude);
}

std::int32_t numberFromTextOf(const Json::Value& object, std::string_view key) {
  return numberFromTextOfMember(findMember(object, key), key);
}

std::int32_t numberFromTextOfMember(const Json::Value* member, std::string_view key) {
  // A string is converted in place; textOf would copy the text first.
  const char* begin = nullptr;
  const char* end = nullptr;
  if (member != nullptr && member->getString(&begin, &end))
    return numberFromText(std::string_view(begin, static_cast<std::size_t>(end - begin)));
  return numberFromText(textOfMember(member, key));
}

std::int32_t integerOf(const Json::Value& object, std::string_view key) {
  return integerOfMember(findMember(object, key), key);
}

std::int32_t integerOfMember(const Json::Value* member, std::string_view key) {
  if (member == nullptr) return 0;
  switch (member->type()) {
    case Json::nullValue:
      return 0;
    case Json::booleanValue:
      return member->asBool() ? 1 : 0;
    case Json::intValue: {
      const Json::LargestInt value = member->asLargestInt();
      if (value < kMin || value > kMax) throw rejected(key);
      return static_cast<std::int32_t>(value);
    }
    case Json::uintValue: {
      const Json::LargestUInt value = member->asLargestUInt();
      if (value > static_cast<Json::LargestUInt>(kMax)) throw rejected(key);
      return static_cast<std::int32_t>(value);
    }
    case Json::realValue: {
      const double value = member->asDouble();
      // Written so that NaN fails the test as well.
      if (!(value >= static_cast<double>(kMin) && value <= static_cast<double>(kMax)))
        throw rejected(key);
      return static_cast<std::int32_t>(value);
    }
    default:
      throw rejected(key);
  }
}

}  // namespace zemauth::reading

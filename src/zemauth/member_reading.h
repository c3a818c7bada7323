// The only ways a notification record reads JSON: member lookup, text, numbers and lists.
//
// These rules hold whatever the JsonCpp version does on its own: a number is never
// turned into text, and looking up a member of an array, a string or any other
// non-object value finds nothing instead of throwing. Values are read in place
// through const references, so reading never adds members to the parsed root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <json/value.h>

#include "zemauth/conversion_error.h"

namespace zemauth::reading {

// The value of member `key` of `object`, or nullptr. Null and every value that is
// not an object have no members. Keys compare exactly, byte for byte.
const Json::Value* findMember(const Json::Value& object, std::string_view key) noexcept;

// True when `object` has the key, whatever its value (a null value counts).
bool hasMember(const Json::Value& object, std::string_view key) noexcept;

// The payload of a command: member `key` of the root when it is an object or null,
// otherwise nullptr, which the records treat as a missing payload.
const Json::Value* payloadMember(const Json::Value& root, std::string_view key) noexcept;

// Text of member: missing or null gives "", a string its bytes, true/false give
// "true"/"false"; a number, an array or an object throws ConversionError(key).
std::string textOf(const Json::Value& object, std::string_view key);
// The same for a member already found (nullptr: missing); `key` names it in errors.
std::string textOfMember(const Json::Value* member, std::string_view key);
// The same into `text`, replacing what it held.
void assignTextOfMember(std::string& text, const Json::Value* member, std::string_view key);

// The atoi conversion without its undefined overflow: leading white space, an
// optional sign, then decimal digits up to the first other byte; no digits gives 0;
// a value beyond int32 gives the nearest int32 limit.
std::int32_t numberFromText(std::string_view text) noexcept;

// numberFromText(textOf(object, key)); throws where textOf does.
std::int32_t numberFromTextOf(const Json::Value& object, std::string_view key);
std::int32_t numberFromTextOfMember(const Json::Value* member, std::string_view key);

// Integer of member: missing or null gives 0, true 1, false 0; an integer in the
// int32 range its value; a real in that range its value truncated toward zero.
// An integer or real outside the range, a string, an array or an object throws.
std::int32_t integerOf(const Json::Value& object, std::string_view key);
std::int32_t integerOfMember(const Json::Value* member, std::string_view key);

// Calls read(element) for each element of list member `key`: an array's elements
// by index, an object's member values by ascending byte order of their keys. A
// missing member, null or any other kind is an empty list. An element that is not
// an object reads, through the functions above, as an object without members. A
// ConversionError from `read` is passed on with `key` put in front of its member.
template <class ReadElement>
void forEachListElement(const Json::Value& object, std::string_view key, ReadElement&& read);
// The same for a list member already found (nullptr: missing).
template <class ReadElement>
void forEachElementOf(const Json::Value* list, std::string_view key, ReadElement&& read);

// Reads list member `key` into a vector, one `read(element)` result per element.
template <class T, class ReadElement>
std::vector<T> readList(const Json::Value& object, std::string_view key, ReadElement&& read);
// The same for a list member already found (nullptr: missing).
template <class T, class ReadElement>
std::vector<T> readListMember(const Json::Value* list, std::string_view key, ReadElement&& read);
// The same into `list`, emptied first: read(element, value) reads each value
// into a T made in place at the end of the list.
template <class T, class ReadElement>
void readListMemberInto(std::vector<T>& list, const Json::Value* member, std::string_view key,
                        ReadElement&& read);

// Calls read(member) when `object` has member `key`; a ConversionError from `read`
// is passed on with `key` put in front of its member. Returns whether it was called.
template <class ReadObject>
bool readObjectMember(const Json::Value& object, std::string_view key, ReadObject&& read);
// The same for a member already found (nullptr: missing, `read` not called).
template <class ReadObject>
bool readFoundObject(const Json::Value* member, std::string_view key, ReadObject&& read);

// ---------------------------------------------------------------------------

template <class ReadElement>
void forEachListElement(const Json::Value& object, std::string_view key, ReadElement&& read) {
  forEachElementOf(findMember(object, key), key, std::forward<ReadElement>(read));
}

template <class ReadElement>
void forEachElementOf(const Json::Value* list, std::string_view key, ReadElement&& read) {
  if (list == nullptr || !(list->isArray() || list->isObject())) return;
  try {
    if (list->isArray()) {
      // JsonCpp keeps an array's elements in a tree ordered by index: walked
      // in order, not looked up one index at a time (a search per element of
      // a list of thousands). An index the tree lacks reads as null, as
      // looking it up gives; a parsed array has none.
      Json::ArrayIndex next = 0;
      const Json::Value::const_iterator end = list->end();
      for (Json::Value::const_iterator element = list->begin(); element != end; ++element) {
        for (; next < element.index(); ++next) read(Json::Value::nullSingleton());
        read(*element);
        ++next;
      }
    } else {
      // JsonCpp keeps object members ordered by key bytes.
      for (const Json::Value& element : *list) read(element);
    }
  } catch (const ConversionError& error) {
    throw error.inside(key);
  }
}

template <class T, class ReadElement>
std::vector<T> readList(const Json::Value& object, std::string_view key, ReadElement&& read) {
  return readListMember<T>(findMember(object, key), key, std::forward<ReadElement>(read));
}

template <class T, class ReadElement>
std::vector<T> readListMember(const Json::Value* list, std::string_view key, ReadElement&& read) {
  std::vector<T> result;
  readListMemberInto(result, list, key,
                     [&](T& element, const Json::Value& value) { element = read(value); });
  return result;
}

template <class T, class ReadElement>
void readListMemberInto(std::vector<T>& list, const Json::Value* member, std::string_view key,
                        ReadElement&& read) {
  list.clear();
  if (member != nullptr && (member->isArray() || member->isObject())) list.reserve(member->size());
  forEachElementOf(member, key,
                   [&](const Json::Value& value) { read(list.emplace_back(), value); });
}

template <class ReadObject>
bool readObjectMember(const Json::Value& object, std::string_view key, ReadObject&& read) {
  return readFoundObject(findMember(object, key), key, std::forward<ReadObject>(read));
}

template <class ReadObject>
bool readFoundObject(const Json::Value* member, std::string_view key, ReadObject&& read) {
  if (member == nullptr) return false;
  try {
    read(*member);
  } catch (const ConversionError& error) {
    throw error.inside(key);
  }
  return true;
}

}  // namespace zemauth::reading

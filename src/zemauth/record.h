// What every notification record has from one place: its code and payload key
// (from the command table), its constructors, the reading of its payload by its
// field table and what a missing payload gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <json/value.h>

#include "zemauth/auth_base_event.h"
#include "zemauth/auth_error.h"
#include "zemauth/command_table.h"
#include "zemauth/login_action.h"
#include "zemauth/member_keys.h"
#include "zemauth/member_reading.h"

// A record's (or a nested object's) fields are a table, one entry per field in
// the order the fields are read:
//
//   #define ZEMAUTH_EXAMPLE_FIELDS(X) (each line but the last ends with a backslash)
//     X(std::int32_t, errcode, "errcode", NumberFromText)
//     X(std::string, context, "context", Text)
//
// X(type, field name, payload member, reading rule). ZEMAUTH_FIELDS(Self, table)
// declares the fields and Self::forEachField, which hands each field to a visitor
// as (field name, payload member, pointer to member, FieldRule<rule>). Fields are
// declared through the table only, so reading and the tests' comparisons cover
// every one of them.
#define ZEMAUTH_DECLARE_FIELD(Type, name, key, Rule) Type name{};
#define ZEMAUTH_COUNT_FIELD(Type, name, key, Rule) +1
#define ZEMAUTH_FIELD_KEY(Type, name, key, Rule) key,
#define ZEMAUTH_VISIT_FIELD(Type, name, key, Rule) \
  visit(#name, key, &FieldOwner::name, ::zemauth::rules::FieldRule<::zemauth::rules::Rule>{});
#define ZEMAUTH_FIELDS(Self, TABLE)                                                              \
  TABLE(ZEMAUTH_DECLARE_FIELD)                                                                   \
  static constexpr std::size_t kFieldCount = 0 TABLE(ZEMAUTH_COUNT_FIELD);                       \
  /* The payload members, in table order (a null after them). */                                 \
  static constexpr const char* kFieldKeys[kFieldCount + 1] = {TABLE(ZEMAUTH_FIELD_KEY) nullptr}; \
  template <class Visit>                                                                         \
  static void forEachField(Visit&& visit) {                                                      \
    using FieldOwner = Self;                                                                     \
    TABLE(ZEMAUTH_VISIT_FIELD)                                                                   \
  }

namespace zemauth {

// What a record holds when its payload is missing (or is neither an object nor null).
enum class MissingPayload {
  Unchanged,            // every field as constructed
  Failed,               // errcode 12, the missing-payload description, uiaction kFailed (1)
  Error,                // errcode 12 and the missing-payload description
  ErrorWithGbkMessage,  // errcode 12 and errmsg "错误json" as GBK bytes
};

namespace rules {

template <class Rule>
struct FieldRule {
  using type = Rule;
};

// T's payload members in the order of its key tree, made at compile time.
template <class T>
inline constexpr auto kMemberOrder = reading::keyOrder<T::kFieldCount>(T::kFieldKeys);

// Reads the fields of `record` from `object` by T's field table, in table
// order, each into the field itself; the field whose payload member is
// `skipped` (when not null) reads as missing, which leaves a record as
// constructed so. The members are found in one walk over `object` first.
template <class T>
void readFieldsInto(T& record, const Json::Value& object, const char* skipped = nullptr) {
  std::array<const Json::Value*, T::kFieldCount> found;
  reading::locateMembers(object, T::kFieldKeys, kMemberOrder<T>.data(), T::kFieldCount,
                         found.data(),
                         skipped != nullptr ? std::string_view(skipped) : std::string_view());
  std::size_t field = 0;
  T::forEachField([&](const char* /*name*/, const char* key, auto member, auto rule) {
    decltype(rule)::type::readInto(record.*member, found[field++], key);
  });
}

// Each rule reads a member already found (nullptr: missing) into its field;
// `key` names it in a ConversionError.

// reading::textOf, into the field's own buffer
struct Text {
  static void readInto(std::string& field, const Json::Value* member, const char* key) {
    reading::assignTextOfMember(field, member, key);
  }
};
// reading::numberFromTextOf: a number written as text
struct NumberFromText {
  template <class Number>
  static void readInto(Number& field, const Json::Value* member, const char* key) {
    field = reading::numberFromTextOfMember(member, key);
  }
};
// reading::integerOf: a JSON number
struct Integer {
  static void readInto(std::int32_t& field, const Json::Value* member, const char* key) {
    field = reading::integerOfMember(member, key);
  }
};

// Every element read.
struct AllMembers {
  static constexpr const char* skipped = nullptr;
};
// "data_type" of each element left unread (SMS results).
struct AllButDataType {
  static constexpr const char* skipped = "data_type";
};

// A list of T (reading::readList), each element read by T's field table into
// an element made in the list's own storage.
template <class T, class Members = AllMembers>
struct ListOf {
  static void readInto(std::vector<T>& field, const Json::Value* list, const char* key) {
    reading::readListMemberInto(field, list, key, [](T& element, const Json::Value& value) {
      readFieldsInto(element, value, Members::skipped);
    });
  }
};

// An object T (reading::readObjectMember); a missing member leaves T as constructed.
template <class T>
struct ObjectOf {
  static void readInto(T& field, const Json::Value* member, const char* key) {
    if (member == nullptr) {
      field = T();
      return;
    }
    reading::readFoundObject(member, key,
                             [&](const Json::Value& object) { readFieldsInto(field, object); });
  }
};

}  // namespace rules

// The base of record kind Kind: code and payload key from the command table,
// the constructors taking an envelope over, and unmarshall. Kind declares
// kMissingPayload and its fields (ZEMAUTH_FIELDS).
template <class Kind>
class Record : public AuthBaseEvent {
 public:
  static constexpr std::int32_t kCode = CommandOf<Kind>::code;
  static constexpr const char* kPayloadKey = CommandOf<Kind>::payloadKey;

  explicit Record(const AuthBaseEvent& envelope) : AuthBaseEvent(envelope, kCode) {}
  explicit Record(AuthBaseEvent&& envelope) noexcept : AuthBaseEvent(std::move(envelope), kCode) {}
  Record(const Record& other) : AuthBaseEvent(other, kCode) {}
  Record(Record&& other) noexcept : AuthBaseEvent(std::move(other), kCode) {}
  Record& operator=(const Record&) = default;
  Record& operator=(Record&&) noexcept = default;
  ~Record() = default;

  // Reads the record's payload from the root the envelope already holds; `text`
  // is accepted and not read, so the record reads what it was constructed from.
  // A null payload reads as one without members; a missing one gives the fields
  // their initial values and then what Kind::kMissingPayload says. Throws
  // ConversionError when a member holds a value its rule rejects.
  void unmarshall(const std::string& /*text*/) {
    Kind& record = static_cast<Kind&>(*this);
    const Json::Value* payload = reading::payloadMember(parentJson, kPayloadKey);
    if (payload == nullptr) {
      // Every member of null is missing, and every rule reads a missing member
      // as its field's initial value: one reader serves both cases.
      rules::readFieldsInto(record, Json::Value());
      setMissingPayload(record);
      return;
    }
    rules::readFieldsInto(record, *payload);
  }

 private:
  static void setMissingPayload(Kind& record) {
    constexpr MissingPayload missing = Kind::kMissingPayload;
    if constexpr (missing == MissingPayload::Failed || missing == MissingPayload::Error) {
      const AuthError error = AuthError::Json_Error();
      record.errcode = error.code();
      record.description = error.description();
      if constexpr (missing == MissingPayload::Failed) record.uiaction = login_action::kFailed;
    } else if constexpr (missing == MissingPayload::ErrorWithGbkMessage) {
      record.errcode = AuthError::Json_Error().code();
      // "错误json" in the GBK code page (B4 ED CE F3 "json"), deliberately not the
      // UTF-8 missing-payload description: this text has always been GBK.
      record.errmsg = "\xB4\xED\xCE\xF3json";
    }
  }
};

}  // namespace zemauth

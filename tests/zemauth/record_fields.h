// Field-by-field comparison of notification records, with messages naming each differing field.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/auth_event_converter.h"

namespace zemauth {

// Equality and printing of the nested objects, field by field from their field tables.
bool operator==(const NextVerify& a, const NextVerify& b);
bool operator==(const ThirdPartyInfo& a, const ThirdPartyInfo& b);
bool operator==(const VQUserInfo& a, const VQUserInfo& b);
void PrintTo(const NextVerify& value, std::ostream* os);
void PrintTo(const ThirdPartyInfo& value, std::ostream* os);
void PrintTo(const VQUserInfo& value, std::ostream* os);

}  // namespace zemauth

namespace zemauth_test {

// Collects the fields that differ, with both values, for one failure message.
class FieldDiff {
 public:
  template <class T>
  FieldDiff& field(const char* name, const T& actual, const T& expected) {
    if (!(actual == expected)) {
      m_failed = true;
      m_message << "\n  " << name << ": got " << ::testing::PrintToString(actual) << ", want "
                << ::testing::PrintToString(expected);
    }
    return *this;
  }
  ::testing::AssertionResult result() const {
    if (!m_failed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fields differ:" << m_message.str();
  }

 private:
  bool m_failed = false;
  std::ostringstream m_message;
};

// Every own field of the record (not the envelope) equals the expected record's.
// The fields come from the record's field table, the one place they are declared,
// so a field added to a record is compared without being listed here.
template <class K>
::testing::AssertionResult sameFields(const K& actual, const K& expected) {
  FieldDiff diff;
  K::forEachField([&](const char* name, const char* /*key*/, auto member, auto /*rule*/) {
    diff.field(name, actual.*member, expected.*member);
  });
  return diff.result();
}

// The missing-payload description, "JSON格式错误", as UTF-8 bytes.
inline const std::string kJsonErrorText = "JSON\xE6\xA0\xBC\xE5\xBC\x8F\xE9\x94\x99\xE8\xAF\xAF";

// One converter input and the record it must give: `expect` edits a freshly
// constructed record of kind K into the expected one.
template <class K>
struct RecordCase {
  const char* name;
  std::string text;
  std::function<void(K&)> expect;
};

// `text` read step by step as kind K: a default envelope reads it, K is made
// from the envelope and reads its payload.
template <class K>
K readAs(const std::string& text) {
  zemauth::AuthBaseEvent envelope;
  envelope.unmarshall(text);
  K record(envelope);
  record.unmarshall(text);
  return record;
}

// Reads each case's text step by step and through the converter, and compares
// both records with the expected one.
template <class K>
void expectRecords(const std::vector<RecordCase<K>>& cases) {
  for (const RecordCase<K>& row : cases) {
    SCOPED_TRACE(row.name);
    K expected{zemauth::AuthBaseEvent{}};
    row.expect(expected);

    std::optional<K> read;
    ASSERT_NO_THROW(read.emplace(readAs<K>(row.text)));
    EXPECT_EQ(read->op_cmd, K::kCode);
    EXPECT_TRUE(sameFields(*read, expected)) << "read step by step";

    zemauth::AuthEventPtr record;
    ASSERT_NO_THROW(record = zemauth::AuthEventConverter::toAuthEvent(row.text));
    ASSERT_NE(record, nullptr);
    const K* kind = zemauth::as<K>(*record);
    ASSERT_NE(kind, nullptr) << "op_cmd " << record->opCmd();
    EXPECT_TRUE(sameFields(*kind, expected)) << "by the converter";
  }
}

}  // namespace zemauth_test

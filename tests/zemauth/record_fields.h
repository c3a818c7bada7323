// Field-by-field comparison of notification records, with messages naming each differing field.
#pragma once

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/auth_event_converter.h"

namespace zemauth {

bool operator==(const NextVerify& a, const NextVerify& b);
bool operator==(const ThirdPartyInfo& a, const ThirdPartyInfo& b);
bool operator==(const VQUserInfo& a, const VQUserInfo& b);
void PrintTo(const NextVerify& value, std::ostream* os);
void PrintTo(const ThirdPartyInfo& value, std::ostream* os);
void PrintTo(const VQUserInfo& value, std::ostream* os);

}  // namespace zemauth

namespace zemauth_test {

// Every own field of the record (not the envelope) equals the expected record's.
::testing::AssertionResult sameFields(const zemauth::LoginEvent& actual, const zemauth::LoginEvent& expected);
::testing::AssertionResult sameFields(const zemauth::SendSmsEvent& actual, const zemauth::SendSmsEvent& expected);
::testing::AssertionResult sameFields(const zemauth::RefreshPicEvent& actual, const zemauth::RefreshPicEvent& expected);
::testing::AssertionResult sameFields(const zemauth::VerifySmsCodeEvent& actual,
                                      const zemauth::VerifySmsCodeEvent& expected);
::testing::AssertionResult sameFields(const zemauth::RegisterEvent& actual, const zemauth::RegisterEvent& expected);
::testing::AssertionResult sameFields(const zemauth::AuthCheckRegEvent& actual,
                                      const zemauth::AuthCheckRegEvent& expected);
::testing::AssertionResult sameFields(const zemauth::QueryEvent& actual, const zemauth::QueryEvent& expected);
::testing::AssertionResult sameFields(const zemauth::AnonymousEvent& actual, const zemauth::AnonymousEvent& expected);
::testing::AssertionResult sameFields(const zemauth::TimeoutEvent& actual, const zemauth::TimeoutEvent& expected);
::testing::AssertionResult sameFields(const zemauth::CreditRenewEvent& actual,
                                      const zemauth::CreditRenewEvent& expected);
::testing::AssertionResult sameFields(const zemauth::KickOffEvent& actual, const zemauth::KickOffEvent& expected);
::testing::AssertionResult sameFields(const zemauth::ThirdLoginAuthEvent& actual,
                                      const zemauth::ThirdLoginAuthEvent& expected);
::testing::AssertionResult sameFields(const zemauth::PackThirdSessionLoginIdEvent& actual,
                                      const zemauth::PackThirdSessionLoginIdEvent& expected);
::testing::AssertionResult sameFields(const zemauth::Exchange3rdTokenEvent& actual,
                                      const zemauth::Exchange3rdTokenEvent& expected);
::testing::AssertionResult sameFields(const zemauth::QuickGetVQTicketEvent& actual,
                                      const zemauth::QuickGetVQTicketEvent& expected);
::testing::AssertionResult sameFields(const zemauth::QuickGetVQListEvent& actual,
                                      const zemauth::QuickGetVQListEvent& expected);
::testing::AssertionResult sameFields(const zemauth::CheckModPwdEvent& actual,
                                      const zemauth::CheckModPwdEvent& expected);
::testing::AssertionResult sameFields(const zemauth::ModPwdEvent& actual, const zemauth::ModPwdEvent& expected);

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

// Converts each case's text and compares the record with the expected one.
template <class K>
void expectRecords(const std::vector<RecordCase<K>>& cases) {
  for (const RecordCase<K>& row : cases) {
    SCOPED_TRACE(row.name);
    zemauth::AuthEventPtr record;
    ASSERT_NO_THROW(record = zemauth::AuthEventConverter::toAuthEvent(row.text));
    ASSERT_NE(record, nullptr);
    const K* kind = zemauth::as<K>(*record);
    ASSERT_NE(kind, nullptr) << "op_cmd " << record->op_cmd;
    K expected{zemauth::AuthBaseEvent{}};
    row.expect(expected);
    EXPECT_TRUE(sameFields(*kind, expected));
  }
}

}  // namespace zemauth_test

// Query, anonymous-login, time-out, credential-renewal and kick-off records.
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/fixture_registry.h"
#include "zemauth/record_fields.h"

namespace {

using namespace zemauth;
using zemauth_test::fixture;
using zemauth_test::kJsonErrorText;
using zemauth_test::RecordCase;

// Checks how JSON text becomes typed event records. Each table row holds a label, the input text
// and a function that turns a fresh record into the expected one, so it sets only the fields that
// differ from the defaults. The tests near the end hand each table to expectRecords. The rows pin
// down how the kinds differ: a missing payload leaves kick-off, time-out and credential renewal at
// their defaults but gives anonymous login and query error 12, while a null payload leaves the
// defaults in all five tables.
const std::vector<RecordCase<KickOffEvent>> kKickOffCases = {
    {"missing payload", fixture(R"({"op_cmd": "102"})"), [](KickOffEvent&) {}},
    {"null payload", fixture(R"({"op_cmd": "102", "kickoff": null})"), [](KickOffEvent&) {}},
    {"notice",
     fixture(
         R"({"op_cmd": "102", "kickoff": {"uid": "9", "type": "2", "richContext": "r", "text": "t",
                         "title": "T"}})"),
     [](KickOffEvent& e) {
       e.uid = "9";
       // The input carries the text "2" and the record must hold the number 2; uid, also sent as
       // text, stays text.
       e.type = 2;
       e.richContext = "r";
       e.text = "t";
       e.title = "T";
     }},
    {"no type and no uid", fixture(R"({"op_cmd": "102", "kickoff": {"text": "bye"}})"),
     [](KickOffEvent& e) { e.text = "bye"; }},
};

const std::vector<RecordCase<TimeoutEvent>> kTimeoutCases = {
    {"missing payload", fixture(R"({"op_cmd": "6"})"), [](TimeoutEvent&) {}},
    {"null payload", fixture(R"({"op_cmd": "6", "timeout": null})"), [](TimeoutEvent&) {}},
    {"own command code inside the payload",
     fixture(
         R"({"op_cmd": "6", "timeout": {"op_cmd": "1", "context": "UP_Login", "description": "late",
                "detail": "d", "uiaction": "1"}})"),
     [](TimeoutEvent& e) {
       // The payload's op_cmd "1" belongs in timeout_op_cmd. It must not replace the event's own
       // command, 6.
       e.timeout_op_cmd = 1;
       e.context = "UP_Login";
       e.description = "late";
       e.detail = "d";
       e.uiaction = 1;
     }},
};

const std::vector<RecordCase<AnonymousEvent>> kAnonymousCases = {
    {"missing payload keeps uiaction 0", fixture(R"({"op_cmd": "5"})"),
     [](AnonymousEvent& e) {
       // uiaction is left alone because it must stay 0 here, where missingPayload in the SMS tests
       // expects 1.
       e.errcode = 12;
       e.description = kJsonErrorText;
     }},
    {"payload that is a string", fixture(R"({"op_cmd": "5", "anonymous_res": "x"})"),
     [](AnonymousEvent& e) {
       // A string where an object belongs counts as a missing payload, unlike the null in the next
       // row.
       e.errcode = 12;
       e.description = kJsonErrorText;
     }},
    {"null payload", fixture(R"({"op_cmd": "5", "anonymous_res": null})"), [](AnonymousEvent&) {}},
    {"anonymous account",
     fixture(
         R"({"op_cmd": "5", "anonymous_res": {"errcode": "0", "description": "ok", "uid": "1", "vqid": "2",
                "passport": "3", "uiaction": "0", "password": "pw", "context": "Anonymou_Login"}})"),
     [](AnonymousEvent& e) {
       // errcode and uiaction arrive as "0", which already equals their defaults, so neither is
       // set.
       e.description = "ok";
       e.uid = "1";
       e.vqid = "2";
       e.passport = "3";
       e.password = "pw";
       e.context = "Anonymou_Login";
     }},
};

const std::vector<RecordCase<CreditRenewEvent>> kCreditRenewCases = {
    {"missing payload", fixture(R"({"op_cmd": "7"})"), [](CreditRenewEvent&) {}},
    {"null payload", fixture(R"({"op_cmd": "7", "credit_renew": null})"), [](CreditRenewEvent&) {}},
    {"renewed credential",
     fixture(
         R"({"op_cmd": "7", "credit_renew": {"uid": "1", "vqid": "2", "passport": "3", "credit": "c"}})"),
     [](CreditRenewEvent& e) {
       e.uid = "1";
       e.vqid = "2";
       e.passport = "3";
       e.credit = "c";
     }},
};

const std::vector<RecordCase<QueryEvent>> kQueryCases = {
    {"missing payload takes the GBK text", fixture(R"({"op_cmd": "4"})"),
     [](QueryEvent& e) {
       e.errcode = 12;
       // Byte escapes keep the expected bytes independent of the encoding of this source file. The
       // text goes into errmsg and is not kJsonErrorText.
       e.errmsg = "\xB4\xED\xCE\xF3\x6A\x73\x6F\x6E";
     }},
    {"null payload", fixture(R"({"op_cmd": "4", "query_res": null})"), [](QueryEvent&) {}},
    {"answer",
     fixture(
         R"({"op_cmd": "4", "query_res": {"errcode": "0", "errmsg": "m", "token": "t", "otp": "o",
                         "appid": "a", "context": "c"}})"),
     [](QueryEvent& e) {
       e.errmsg = "m";
       e.token = "t";
       e.otp = "o";
       e.appid = "a";
       e.context = "c";
     }},
};

TEST(KickOffEvent, ReadsItsPayload) { zemauth_test::expectRecords(kKickOffCases); }
TEST(TimeoutEvent, ReadsItsPayload) { zemauth_test::expectRecords(kTimeoutCases); }
TEST(AnonymousEvent, ReadsItsPayload) { zemauth_test::expectRecords(kAnonymousCases); }
TEST(CreditRenewEvent, ReadsItsPayload) { zemauth_test::expectRecords(kCreditRenewCases); }
TEST(QueryEvent, ReadsItsPayload) { zemauth_test::expectRecords(kQueryCases); }

// The outer op_cmd alone picks the record type, even when the payload names another command.
TEST(TimeoutEvent, KeepsCommandSixWhateverThePayloadNames) {
  AuthEventPtr record =
      AuthEventConverter::toAuthEvent(R"({"op_cmd": "6", "timeout": {"op_cmd": "1"}})");
  // ASSERT ends the test on a null record, since the checks below dereference it.
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->op_cmd, 6);
  // Command 1 in the payload must not make this a LoginEvent, so the cast has to give null.
  EXPECT_EQ(as<LoginEvent>(*record), nullptr);
}

}  // namespace

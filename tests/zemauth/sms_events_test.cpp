// SMS, registration, picture-code and registration-check records.
#include <vector>

#include <gtest/gtest.h>

#include "zemauth/fixture_registry.h"
#include "zemauth/record_fields.h"

namespace {

using namespace zemauth;
using zemauth_test::fixture;
using zemauth_test::kJsonErrorText;
using zemauth_test::RecordCase;

// Checks how the SMS, registration, picture and registration-check replies are read from JSON
// text. Each table pairs an input with a function that edits a default record into the expected
// one, and the tests at the end run one table each. This template holds the edit shared by all
// five tables: a payload that is absent or of the wrong JSON type gives error 12, the JSON error
// text and uiaction 1. A null payload is a different case and leaves the defaults, with uiaction
// 0. A new record type can use the template if it has these three fields.
template <class Record>
void missingPayload(Record& e) {
  e.errcode = 12;
  e.description = kJsonErrorText;
  e.uiaction = 1;
}

// The number 0 as payload is a wrong type and so an error, while a wrong type one level down is
// not: next_verify given as "x" just yields an empty list, the same as [].
const std::vector<RecordCase<SendSmsEvent>> kSendSmsCases = {
    {"missing payload", fixture(R"({"op_cmd": "2"})"), missingPayload<SendSmsEvent>},
    {"payload that is a number", fixture(R"({"op_cmd": "2", "sendsms_res": 0})"),
     missingPayload<SendSmsEvent>},
    {"null payload", fixture(R"({"op_cmd": "2", "sendsms_res": null})"), [](SendSmsEvent&) {}},
    {"failure",
     fixture(
         R"({"op_cmd": "2", "sendsms_res": {"errcode": "-7", "description": "no", "uiaction": "1",
                          "context": "Mobile_Login"}})"),
     [](SendSmsEvent& e) {
       // The sign in the text "-7" must survive the conversion to a number.
       e.errcode = -7;
       e.description = "no";
       e.uiaction = 1;
       e.context = "Mobile_Login";
     }},
    {"strategies without their data type",
     fixture(R"({"op_cmd": "2", "sendsms_res": {"next_verify": [
                {"strategy": "64", "data_type": "4", "data": "d", "box_high": 3, "box_length": 4,
                 "select_title": "s", "prompt_title": "p", "prompt_content": "c"}, {}]}})"),
     [](SendSmsEvent& e) {
       // The input's data_type "4" has no matching assignment here, which is the point of the row.
       // strategy comes as quoted text, box_high and box_length as plain JSON numbers, and both
       // forms must end up as numbers.
       NextVerify entry;
       entry.strategy = 64;
       entry.data = "d";
       entry.box_high = 3;
       entry.box_length = 4;
       entry.select_title = "s";
       entry.prompt_title = "p";
       entry.prompt_content = "c";
       // The empty object {} in the array is not dropped: it gives a second entry with default
       // values, so the list has length 2.
       e.next_verify = {entry, NextVerify()};
     }},
    {"strategies of an object in key order",
     fixture(
         R"({"op_cmd": "2", "sendsms_res": {"next_verify": {"b": {"strategy": "2"}, "a": {"strategy": "1"}}}})"),
     [](SendSmsEvent& e) {
       // next_verify may also be an object, whose keys only set the order. "b" is written first,
       // yet the entry of "a" with strategy 1 must come first.
       e.next_verify.resize(2);
       e.next_verify[0].strategy = 1;
       e.next_verify[1].strategy = 2;
     }},
    {"empty strategy array", fixture(R"({"op_cmd": "2", "sendsms_res": {"next_verify": []}})"),
     [](SendSmsEvent&) {}},
    {"strategies as a string", fixture(R"({"op_cmd": "2", "sendsms_res": {"next_verify": "x"}})"),
     [](SendSmsEvent&) {}},
};

// An array does not count as a payload, even with an object inside. Number texts are read
// leniently: " 42abc" skips the blank, takes 42 and stops at the letter, and an empty text gives
// 0. The JSON value true for uiaction leaves it at 0, not 1.
const std::vector<RecordCase<RegisterEvent>> kRegisterCases = {
    {"missing payload", fixture(R"({"op_cmd": "9"})"), missingPayload<RegisterEvent>},
    {"payload that is an array", fixture(R"({"op_cmd": "9", "register_res": [{}]})"),
     missingPayload<RegisterEvent>},
    {"null payload gives uiaction 0, not 1", fixture(R"({"op_cmd": "9", "register_res": null})"),
     [](RegisterEvent&) {}},
    {"success",
     fixture(R"({"op_cmd": "9", "json_ver": "1", "register_res": {"errcode": "0", "uid": "42",
                          "vqid": "v", "passport": "p", "context": "c", "description": "ok"}})"),
     [](RegisterEvent& e) {
       // errcode "0" matches the default and json_ver sits outside the payload, so neither has an
       // assignment here.
       e.uid = "42";
       e.vqid = "v";
       e.passport = "p";
       e.context = "c";
       e.description = "ok";
     }},
    {"error code with a blank and letters",
     fixture(R"({"op_cmd": "9", "register_res": {"errcode": " 42abc"}})"),
     [](RegisterEvent& e) { e.errcode = 42; }},
    {"empty error code", fixture(R"({"op_cmd": "9", "register_res": {"errcode": ""}})"),
     [](RegisterEvent&) {}},
    {"uiaction true reads as text",
     fixture(R"({"op_cmd": "9", "register_res": {"uiaction": true}})"), [](RegisterEvent&) {}},
};

const std::vector<RecordCase<RefreshPicEvent>> kRefreshPicCases = {
    {"missing payload", fixture(R"({"op_cmd": "3"})"), missingPayload<RefreshPicEvent>},
    {"null payload", fixture(R"({"op_cmd": "3", "refreshpic_res": null})"),
     [](RefreshPicEvent&) {}},
    {"picture",
     fixture(R"({"op_cmd": "3", "refreshpic_res": {"errcode": "0", "pic": "base64", "uiaction": "4",
                          "context": "c", "description": "d"}})"),
     [](RefreshPicEvent& e) {
       e.pic = "base64";
       // uiaction is carried over as a number and not reduced to 0 or 1, so "4" must arrive as 4.
       e.uiaction = 4;
       e.context = "c";
       e.description = "d";
     }},
};

const std::vector<RecordCase<VerifySmsCodeEvent>> kVerifySmsCases = {
    {"missing payload", fixture(R"({"op_cmd": "8"})"), missingPayload<VerifySmsCodeEvent>},
    {"null payload", fixture(R"({"op_cmd": "8", "verify_smscode_res": null})"),
     [](VerifySmsCodeEvent&) {}},
    {"result", fixture(R"({"op_cmd": "8", "verify_smscode_res": {"errcode": "3", "description": "d",
                         "uiaction": "1", "context": "c"}})"),
     [](VerifySmsCodeEvent& e) {
       // A non-zero errcode inside a readable payload is kept with its own description; error 12
       // and its text are for unreadable payloads.
       e.errcode = 3;
       e.description = "d";
       e.uiaction = 1;
       e.context = "c";
     }},
};

const std::vector<RecordCase<AuthCheckRegEvent>> kCheckRegCases = {
    {"missing payload", fixture(R"({"op_cmd": "12"})"), missingPayload<AuthCheckRegEvent>},
    {"null payload", fixture(R"({"op_cmd": "12", "checkreg_res": null})"),
     [](AuthCheckRegEvent&) {}},
    {"result", fixture(R"({"op_cmd": "12", "checkreg_res": {"errcode": "1", "description": "taken",
                         "uiaction": "1", "context": "c"}})"),
     [](AuthCheckRegEvent& e) {
       e.errcode = 1;
       e.description = "taken";
       e.uiaction = 1;
       e.context = "c";
     }},
};

TEST(SendSmsEvent, ReadsItsPayload) { zemauth_test::expectRecords(kSendSmsCases); }
TEST(RegisterEvent, ReadsItsPayload) { zemauth_test::expectRecords(kRegisterCases); }
TEST(RefreshPicEvent, ReadsItsPayload) { zemauth_test::expectRecords(kRefreshPicCases); }
TEST(VerifySmsCodeEvent, ReadsItsPayload) { zemauth_test::expectRecords(kVerifySmsCases); }
TEST(AuthCheckRegEvent, ReadsItsPayload) { zemauth_test::expectRecords(kCheckRegCases); }

}  // namespace
